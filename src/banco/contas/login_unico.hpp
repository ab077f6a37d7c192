// Inside banco: one account per login name. The registration and the change
// of access data check that the login name is free and write it in one
// transaction that first takes a transaction-scoped advisory lock keyed on
// that login name, so two writers of the same login name queue behind each
// other and the second sees what the first committed. The lock needs no
// privilege on the table and holds on a server table without a unique
// constraint on `usuario`.
#pragma once

#include <string>

#include "banco/conexao/conexao.hpp"
#include "banco/conexao/resultado.hpp"

namespace saldora::banco {

// Inside an open transaction: waits for the lock of the login name
// `usuario`, held until the transaction ends. Falha::recusada with the error
// text when the statement failed.
Resultado<> travar_login(const Conexao& conexao, const std::string& usuario);

// For a registration, inside its open transaction: locks the login name and
// the name, then fails with Falha::ja_cadastrado when an account has either
// (exact equality). Falha::recusada with the error text when a statement
// failed.
Resultado<> reservar_cadastro(const Conexao& conexao, const std::string& nome,
                              const std::string& usuario);

// For the change of account `id_user`'s login name, inside its open
// transaction: locks the login name, then fails with Falha::ja_cadastrado
// when another account holds it. Falha::recusada with the error text when a
// statement failed.
Resultado<> reservar_login(const Conexao& conexao, const std::string& usuario,
                           const std::string& id_user);

}  // namespace saldora::banco
