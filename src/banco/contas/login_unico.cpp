// The locks and checks that keep one account per login name.
#include "banco/contas/login_unico.hpp"

#include "banco/conexao/consulta.hpp"
#include "banco/contas/cadastro_duplicado.hpp"

namespace saldora::banco {
namespace {

// The two key spaces of the advisory locks (the first half of each
// two-part key): login names and, for registrations, names. Arbitrary
// constants of this program, apart from any other user of advisory locks.
const std::string chave_login = "1397441281";
const std::string chave_nome = "1397441282";

// Waits for the lock of `texto` in the key space `chave`; the transaction
// holds it until it ends. Texts with the same hash share a lock, which only
// makes them wait for each other.
Resultado<> travar(const Conexao& conexao, const std::string& chave, const std::string& texto) {
    const Resposta resposta =
        executar(conexao, "select pg_advisory_xact_lock($1::integer, hashtext($2))", chave, texto);
    if (!sucesso(resposta)) {
        return Erro{Falha::recusada, texto_erro(conexao, resposta)};
    }
    return {};
}

}  // namespace

Resultado<> travar_login(const Conexao& conexao, const std::string& usuario) {
    return travar(conexao, chave_login, usuario);
}

Resultado<> reservar_cadastro(const Conexao& conexao, const std::string& nome,
                              const std::string& usuario) {
    // Always the login name first, then the name: two registrations never
    // wait for each other in a cycle.
    if (Resultado<> travado = travar_login(conexao, usuario); !travado) {
        return travado;
    }
    if (Resultado<> travado = travar(conexao, chave_nome, nome); !travado) {
        return travado;
    }
    const Resultado<bool> existe = existe_cadastro(conexao, nome, usuario);
    if (!existe) {
        return Erro{existe.falha(), existe.texto()};
    }
    if (*existe) {
        return Falha::ja_cadastrado;
    }
    return {};
}

Resultado<> reservar_login(const Conexao& conexao, const std::string& usuario,
                           const std::string& id_user) {
    if (Resultado<> travado = travar_login(conexao, usuario); !travado) {
        return travado;
    }
    const Resposta resposta =
        executar(conexao, "select 1 from usuario where usuario = $1 and id_usuario <> $2 limit 1",
                 usuario, id_user);
    if (!sucesso(resposta)) {
        return Erro{Falha::recusada, texto_erro(conexao, resposta)};
    }
    if (PQntuples(resposta.get()) > 0) {
        return Falha::ja_cadastrado;
    }
    return {};
}

}  // namespace saldora::banco
