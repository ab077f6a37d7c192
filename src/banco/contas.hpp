// The operations on the table `usuario`. Each opens its own connection, sends
// one statement with bound parameters, commits if it wrote, and shows its own
// boxes. An empty optional is "no result": the caller's action ends there
// without a message of its own.
#pragma once

#include <optional>
#include <string>
#include <variant>

namespace saldora::banco {

struct DadosUser {
    std::string nome;
    std::string usuario;
    // Never the stored password: passwords are kept as hashes, so this is
    // always empty.
    std::string senha;
};

// True when the table holds at least one account.
bool verifica_user();

// The account id; 0 when no account matches; nothing when the connection or
// the query failed.
std::optional<int> Login_BD(const std::string& user, const std::string& password);

// The account; nothing when the connection or query failed or no row has the id.
std::optional<DadosUser> pega_dados_user(int id_user);

// Why an account could not be read: the connection or the query failed (and
// has shown its box), or no row has the id (no box shown).
enum class FalhaLeitura { mostrada, conta_inexistente };

// pega_dados_user for a caller that must tell a vanished account from a
// failure that has already been reported.
std::variant<DadosUser, FalhaLeitura> ler_dados_user(int id_user);

// true once committed; false when the statement failed; nothing when the
// connection or the commit failed. An empty `senha` keeps the stored password.
std::optional<bool> salva_dados_user(int id_user, const std::string& usuario,
                                     const std::string& senha);

// true once the new row is committed; false when the statement failed;
// nothing when the connection or the commit failed.
std::optional<bool> salva_cli_conciliação_BD(const std::string& nome_cliente,
                                             const std::string& usuario, const std::string& senha);

}  // namespace saldora::banco
