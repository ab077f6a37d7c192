// The operations on the table `usuario`. Each opens its own connection (after
// any password hashing, so none is held meanwhile), sends its statements with
// bound parameters, commits if it wrote, and shows its own boxes. A
// Resultado failed with Falha::sem_resultado is "no result": the caller's
// action ends there without a message of its own.
#pragma once

#include <string>

#include "banco/conexao/resultado.hpp"

namespace saldora::banco {

// One account as the account data window shows it. The stored password is
// not part of it: passwords are kept as hashes and never read back.
struct DadosUser {
    std::string nome;
    std::string usuario;
    bool operator==(const DadosUser&) const = default;
};

// True when the table holds at least one account; every failure has shown
// its box.
bool verifica_user();

// Login names are kept and compared in NFC (login_texto.hpp): every
// operation below takes the login as typed and uses that form.

// The account id of the one account whose login name is `user` (in NFC, or
// as typed, for a login kept before in another form) and whose password is
// `password`; 0 (after the warning) when none matches, and 0
// after a warning of its own when several do (a table from before login
// names were unique), since the person cannot be told apart. Fails with
// sem_resultado when the connection failed, recusada (after its box) when the
// query failed.
Resultado<int> Login_BD(const std::string& user, const std::string& password);

// The account. Fails with sem_resultado when the connection failed, recusada
// (after its box) when the query failed, conta_inexistente (no box) when no
// row has the id.
Resultado<DadosUser> pega_dados_user(int id_user);

// Done once committed; ja_cadastrado (no box) when another account holds
// the login name `usuario`, and nothing is written; recusada (after its box)
// when a statement failed; sem_resultado when the connection failed, or,
// after a box that says so, the commit did not commit or its outcome could
// not be learnt (a commit whose answer was lost but which the server
// committed is done). An empty `senha` keeps the stored password.
Resultado<> salva_dados_user(int id_user, const std::string& usuario, const std::string& senha);

// Done once the new row is committed; ja_cadastrado (no box) when an
// account already has this name or this login name, and nothing is written;
// recusada (after its box) when a statement failed; sem_resultado when the
// connection failed, or, after a box that says so, the commit did not commit
// or its outcome could not be learnt (a commit whose answer was lost but
// which the server committed is done).
Resultado<> salva_cli_conciliação_BD(const std::string& nome_cliente, const std::string& usuario,
                                     const std::string& senha);

}  // namespace saldora::banco
