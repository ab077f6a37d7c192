// Login_BD: the account that a login name and a password open. The rows are
// chosen by login name on the server; the password is checked here against
// each row's stored hash, in the order the server returned them.
#include <charconv>
#include <string>
#include <vector>

#include "banco/conexao.hpp"
#include "banco/consulta.hpp"
#include "banco/contas.hpp"
#include "banco/senha_protegida.hpp"
#include "common/mensagens.hpp"

namespace saldora::banco {
namespace {

struct Candidata {
    int id = 0;
    std::string senha;
};

// The rows whose login name is exactly `user`; nothing when the connection
// or the query failed (after their boxes).
std::optional<std::vector<Candidata>> candidatas(const std::string& user) {
    const Conexao conexao = conecta_ex();
    if (!conexao) {
        return std::nullopt;
    }
    const Resultado resultado =
        executar(*conexao, "select id_usuario, senha from usuario where usuario = $1", user);
    if (!sucesso(resultado)) {
        mensagens::erro("Aviso do sistema",
                        "O erro encontrado foi " + texto_erro(*conexao, resultado));
        return std::nullopt;
    }
    std::vector<Candidata> linhas;
    for (int i = 0; i < PQntuples(resultado.get()); ++i) {
        if (PQgetisnull(resultado.get(), i, 1)) {
            continue;  // an account without a password matches no password
        }
        Candidata linha;
        const std::string_view id = PQgetvalue(resultado.get(), i, 0);
        std::from_chars(id.data(), id.data() + id.size(), linha.id);
        linha.senha = PQgetvalue(resultado.get(), i, 1);
        linhas.push_back(std::move(linha));
    }
    return linhas;
}

// Replaces a legacy clear-text password by its hash, quietly: the login has
// already succeeded, so any failure here is left for the next login. The
// update only applies while the row still holds that clear text.
void proteger_senha_antiga(const Candidata& linha, const std::string& password) {
    const std::optional<std::string> hash = gerar_hash_senha(password);
    if (!hash) {
        return;
    }
    const Conexao conexao = abrir_conexao(dados_conexao());
    if (!conexao || iniciar_transacao(*conexao)) {
        return;
    }
    const Resultado resultado =
        executar(*conexao, "update usuario set senha = $1 where id_usuario = $2 and senha = $3",
                 *hash, std::to_string(linha.id), linha.senha);
    if (sucesso(resultado)) {
        confirmar_transacao(*conexao);
    }
}

}  // namespace

std::optional<int> Login_BD(const std::string& user, const std::string& password) {
    const std::optional<std::vector<Candidata>> linhas = candidatas(user);
    if (!linhas) {
        return std::nullopt;
    }
    for (const Candidata& linha : *linhas) {
        if (confere_senha(linha.senha, password)) {
            if (!e_hash_senha(linha.senha)) {
                proteger_senha_antiga(linha, password);
            }
            return linha.id;
        }
    }
    mensagens::aviso(
        "Aviso do sistema",
        "Usuário ou senha incorretos, favor verificar e tentar fazer login novamente.");
    return 0;
}

}  // namespace saldora::banco
