// The first SQL of a new local cluster; see sql_inicial_windows.hpp.
#include "banco/local/sql_inicial_windows.hpp"

#include <libpq-fe.h>

#include <memory>
#include <string_view>
#include <vector>

#include "banco/local/banco_local_textos.hpp"

namespace saldora::banco::local {
namespace {

// Prepares a new cluster in two sessions, each opened, used and closed by executar_sql. The
// superuser first creates the role and its database; then that role logs in to the new database
// and creates the table, so it owns it. An error text is the only result: empty means success, and
// a failed first session skips the second.
struct FecharPg {
    void operator()(PGconn* conexao) const noexcept { PQfinish(conexao); }
};

// Runs `comandos` in one session on the cluster; the first error's text, or
// empty when all ran.
std::string executar_sql(int porta, const std::string& banco, std::string_view usuario,
                         const std::string& senha, const std::vector<std::string>& comandos) {
    const std::string texto_porta = std::to_string(porta);
    const std::string texto_usuario(usuario);
    // Keys and values pair up by position and both arrays end in a null pointer. Passed this way,
    // a value needs no connection-string quoting.
    const char* const chaves[] = {"host", "port", "dbname", "user", "password", "sslmode", nullptr};
    const char* const valores[] = {
        "127.0.0.1",   texto_porta.c_str(), banco.c_str(), texto_usuario.c_str(),
        senha.c_str(), "disable",           nullptr};
    const std::unique_ptr<PGconn, FecharPg> conexao(PQconnectdbParams(chaves, valores, 0));
    // libpq accepts a null connection here and reports it as bad, so a failed allocation takes
    // this path too.
    if (PQstatus(conexao.get()) != CONNECTION_OK) {
        return PQerrorMessage(conexao.get());
    }
    // Each command gets its own PQexec because PostgreSQL refuses create database inside a
    // transaction block, which several statements in one call would form.
    for (const std::string& comando : comandos) {
        const std::unique_ptr<PGresult, decltype(&PQclear)> resultado(
            PQexec(conexao.get(), comando.c_str()), &PQclear);
        // PGRES_COMMAND_OK is for commands that return no rows; a select in the list would count
        // as a failure.
        if (PQresultStatus(resultado.get()) != PGRES_COMMAND_OK) {
            return PQerrorMessage(conexao.get());
        }
    }
    return {};
}

}  // namespace

std::string criar_conta_e_tabela(int porta, const std::string& senha_super,
                                 const std::string& senha) {
    // A role's password cannot be a bound parameter in create role, so senha is pasted into the
    // literal and must contain no quote; senha_aleatoria yields only hexadecimal digits.
    std::string erro = executar_sql(porta, "postgres", superusuario, senha_super,
                                    {"create role saldora login password '" + senha + "'",
                                     "create database valida_user owner saldora"});
    if (erro.empty()) {
        erro = executar_sql(porta, "valida_user", "saldora", senha,
                            {"create table usuario (id_usuario serial primary key, nome text, "
                             "usuario text unique, senha text)"});
    }
    return erro;
}

}  // namespace saldora::banco::local
