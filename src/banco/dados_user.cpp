// The account data of one account: pega_dados_user reads it for the account
// data window, salva_dados_user writes a changed login name and password.
#include <string>
#include <utility>
#include <variant>

#include "banco/conexao.hpp"
#include "banco/consulta.hpp"
#include "banco/contas.hpp"
#include "banco/senha_protegida.hpp"
#include "common/mensagens.hpp"

namespace saldora::banco {
namespace {

// Reads and updates one row of the table usuario over a connection opened for each call.
// ler_dados_user keeps two failures apart, an error the user has already been shown and an account
// that does not exist; pega_dados_user merges them into an empty optional. salva_dados_user writes
// through escrever, handing it mostrar_erro to report with.
constexpr std::string_view prefixo_erro = "Erro encontrato:\n";

void mostrar_erro(std::string_view texto) {
    mensagens::erro("Aviso do sistema", std::string(prefixo_erro) + std::string(texto));
}

}  // namespace

std::variant<DadosUser, FalhaLeitura> ler_dados_user(int id_user) {
    const Conexao conexao = conecta_ex();
    if (!conexao) {
        return FalhaLeitura::mostrada;
    }
    // The stored password is never read back: it is a hash, and the window
    // has no use for it.
    const Resultado resultado =
        executar(*conexao, "select nome, usuario from usuario where id_usuario = $1 limit 1",
                 std::to_string(id_user));
    if (!sucesso(resultado)) {
        mostrar_erro(texto_erro(*conexao, resultado));
        return FalhaLeitura::mostrada;
    }
    // A query that finds no row still succeeds, so an unknown id shows no box here and is left to
    // the caller.
    if (PQntuples(resultado.get()) == 0) {
        return FalhaLeitura::conta_inexistente;
    }
    // libpq gives an empty string for a NULL column, so a NULL nome and an empty one look the
    // same.
    return DadosUser{PQgetvalue(resultado.get(), 0, 0), PQgetvalue(resultado.get(), 0, 1), {}};
}

std::optional<DadosUser> pega_dados_user(int id_user) {
    std::variant<DadosUser, FalhaLeitura> lido = ler_dados_user(id_user);
    if (DadosUser* dados = std::get_if<DadosUser>(&lido)) {
        return std::move(*dados);
    }
    return std::nullopt;
}

std::optional<bool> salva_dados_user(int id_user, const std::string& usuario,
                                     const std::string& senha) {
    const Conexao conexao = conecta_ex();
    if (!conexao) {
        return std::nullopt;
    }
    // No value here means that the stored password stays: an empty senha selects the update that
    // leaves that column alone. Hashing comes before any write, so when it fails the login name is
    // not changed either.
    std::optional<std::string> hash;
    if (!senha.empty()) {
        hash = gerar_hash_senha(senha);
        if (!hash) {
            mostrar_erro("não foi possível proteger a nova senha (memória insuficiente).");
            return false;
        }
    }
    const std::string id = std::to_string(id_user);
    return hash ? escrever(*conexao,
                           "update usuario set usuario = $1, senha = $2 where id_usuario = $3",
                           mostrar_erro, usuario, *hash, id)
                : escrever(*conexao, "update usuario set usuario = $1 where id_usuario = $2",
                           mostrar_erro, usuario, id);
}

}  // namespace saldora::banco
