// Login_BD: the account that a login name and a password open. The rows are
// chosen by login name on the server; the password is checked here against
// each row's stored hash, and exactly one row must match.
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "banco/conexao/conexao.hpp"
#include "banco/conexao/consulta.hpp"
#include "banco/contas/contas.hpp"
#include "banco/contas/login_texto.hpp"
#include "banco/contas/senha_protegida.hpp"
#include "common/mensagens.hpp"

namespace saldora::banco {
namespace {

struct Candidata {
    int id = 0;
    std::string senha;
};

// The rows whose login name is exactly `user` in NFC, the form logins are
// kept in, or exactly as typed (a login kept before that, in another form);
// a failure when the connection or the query failed (after their boxes).
Resultado<std::vector<Candidata>> candidatas(const std::string& user) {
    const Conexao conexao = conecta_ex();
    if (!conexao) {
        return Falha::sem_resultado;
    }
    const Resposta resposta =
        executar(conexao, "select id_usuario, senha from usuario where usuario in ($1, $2)",
                 login_nfc(user), user);
    if (!sucesso(resposta)) {
        mensagens::erro("Aviso do sistema",
                        "O erro encontrado foi " + texto_erro(conexao, resposta));
        return Falha::recusada;
    }
    std::vector<Candidata> linhas;
    for (int i = 0; i < PQntuples(resposta.get()); ++i) {
        if (PQgetisnull(resposta.get(), i, 1)) {
            continue;  // an account without a password matches no password
        }
        Candidata linha;
        const std::string_view id = PQgetvalue(resposta.get(), i, 0);
        std::from_chars(id.data(), id.data() + id.size(), linha.id);
        linha.senha = PQgetvalue(resposta.get(), i, 1);
        linhas.push_back(std::move(linha));
    }
    return linhas;
}

// Replaces a legacy clear-text password by its hash, quietly: the login has
// already succeeded, so any failure here is left for the next login. The
// update only applies while the row still holds that clear text, so a
// password changed meanwhile is never overwritten.
void proteger_senha_antiga(const Candidata& linha, const std::string& password) {
    const std::optional<std::string> hash = gerar_hash_senha(password);
    if (!hash) {
        return;
    }
    const Conexao conexao = abrir_conexao(dados_conexao());
    if (!conexao || !iniciar_transacao(conexao)) {
        return;
    }
    const Resposta resposta =
        executar(conexao, "update usuario set senha = $1 where id_usuario = $2 and senha = $3",
                 *hash, std::to_string(linha.id), linha.senha);
    if (sucesso(resposta)) {
        static_cast<void>(confirmar_transacao(conexao));
    }
}

}  // namespace

Resultado<int> Login_BD(const std::string& user, const std::string& password) {
    const Resultado<std::vector<Candidata>> linhas = candidatas(user);
    if (!linhas) {
        return linhas.falha();
    }
    // Every row is checked: a sign-in opens an account only when exactly one
    // matches.
    bool hash_verificado = false;
    std::vector<const Candidata*> conferem;
    for (const Candidata& linha : *linhas) {
        hash_verificado =
            hash_verificado || (e_hash_senha(linha.senha) && hash_aceitavel(linha.senha));
        if (confere_senha(linha.senha, password)) {
            conferem.push_back(&linha);
        }
    }
    if (conferem.size() == 1) {
        if (!e_hash_senha(conferem[0]->senha)) {
            proteger_senha_antiga(*conferem[0], password);
        }
        return conferem[0]->id;
    }
    if (conferem.size() > 1) {
        mensagens::aviso("Aviso do sistema",
                         "Existe mais de um cadastro com esse usuário e essa senha, favor entrar "
                         "em contato com o administrador.");
        return 0;
    }
    // An unknown login name costs what a wrong password costs, so the time
    // of the answer does not tell which names exist.
    if (!hash_verificado) {
        conferir_senha_ficticia(password);
    }
    mensagens::aviso(
        "Aviso do sistema",
        "Usuário ou senha incorretos, favor verificar e tentar fazer login novamente.");
    return 0;
}

}  // namespace saldora::banco
