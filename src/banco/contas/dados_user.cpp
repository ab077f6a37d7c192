// The account data of one account: pega_dados_user reads it for the account
// data window, salva_dados_user writes a changed login name and password
// unless another account holds that login name.
#include <optional>
#include <string>

#include "banco/conexao/conexao.hpp"
#include "banco/conexao/consulta.hpp"
#include "banco/contas/contas.hpp"
#include "banco/contas/login_texto.hpp"
#include "banco/contas/login_unico.hpp"
#include "banco/contas/senha_protegida.hpp"
#include "common/mensagens.hpp"

namespace saldora::banco {
namespace {

constexpr std::string_view prefixo_erro = "Erro encontrato:\n";

void mostrar_erro(std::string_view texto) {
    mensagens::erro("Aviso do sistema", std::string(prefixo_erro) + std::string(texto));
}

}  // namespace

Resultado<DadosUser> pega_dados_user(int id_user) {
    const Conexao conexao = conecta_ex();
    if (!conexao) {
        return Falha::sem_resultado;
    }
    // The stored password is never read back: it is a hash, and the window
    // has no use for it.
    const Resposta resposta =
        executar(conexao, "select nome, usuario from usuario where id_usuario = $1 limit 1",
                 std::to_string(id_user));
    if (!sucesso(resposta)) {
        mostrar_erro(texto_erro(conexao, resposta));
        return Falha::recusada;
    }
    if (PQntuples(resposta.get()) == 0) {
        return Falha::conta_inexistente;
    }
    return DadosUser{PQgetvalue(resposta.get(), 0, 0), PQgetvalue(resposta.get(), 0, 1)};
}

Resultado<> salva_dados_user(int id_user, const std::string& login, const std::string& senha) {
    const std::string usuario = login_nfc(login);
    // The hash comes before the connection, so no server connection waits
    // on it.
    std::optional<std::string> hash;
    if (!senha.empty()) {
        hash = gerar_hash_senha(senha);
        if (!hash) {
            mostrar_erro("não foi possível proteger a nova senha (memória insuficiente).");
            return Falha::recusada;
        }
    }
    const Conexao conexao = conecta_ex();
    if (!conexao) {
        return Falha::sem_resultado;
    }
    const std::string id = std::to_string(id_user);
    const Preparo reservar = [&] { return reservar_login(conexao, usuario, id); };
    return hash ? escrever(conexao,
                           "update usuario set usuario = $1, senha = $2 where id_usuario = $3",
                           mostrar_erro, reservar, usuario, *hash, id)
                : escrever(conexao, "update usuario set usuario = $1 where id_usuario = $2",
                           mostrar_erro, reservar, usuario, id);
}

}  // namespace saldora::banco
