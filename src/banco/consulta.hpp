// Sending one statement with bound parameters, and the transaction around a
// write.
#pragma once

#include <array>
#include <concepts>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "banco/conexao.hpp"

namespace saldora::banco {

// Sends `sql` with the given values as text parameters $1, $2, ... The
// result may be empty (out of memory or connection lost); see sucesso().
Resultado executar_valores(PGconn& conexao, const char* sql, std::span<const char* const> valores);

// The values must be std::string objects that outlive the call.
Resultado executar(PGconn& conexao, const char* sql,
                   const std::same_as<std::string> auto&... valores) {
    const std::array<const char*, sizeof...(valores)> lista{valores.c_str()...};
    return executar_valores(conexao, sql, lista);
}

// True when the statement ran: a command or a query that returned rows.
bool sucesso(const Resultado& resultado);

// The error text of a failed statement as libpq words it (the server's
// message for a statement it refused), without libpq's trailing line break.
std::string texto_erro(PGconn& conexao, const Resultado& resultado);

// Opens the transaction of a write; the error text when BEGIN failed.
std::optional<std::string> iniciar_transacao(PGconn& conexao);

// Commits the open transaction; false when the server did not commit it
// (including a transaction that had already failed, which it rolls back).
bool confirmar_transacao(PGconn& conexao);

// One write in a transaction of its own: BEGIN, the statement, COMMIT. true
// once committed; false after `mostrar_erro` got the error text of a failed
// BEGIN or statement (nothing is committed); nothing when the commit itself
// failed, which shows no message.
std::optional<bool> escrever_valores(PGconn& conexao, const char* sql,
                                     std::span<const char* const> valores,
                                     const std::function<void(std::string_view)>& mostrar_erro);

template <class... Valores>
requires(std::same_as<Valores, std::string>&&...) std::optional<bool> escrever(
    PGconn& conexao, const char* sql, const std::function<void(std::string_view)>& mostrar_erro,
    const Valores&... valores) {
    const std::array<const char*, sizeof...(valores)> lista{valores.c_str()...};
    return escrever_valores(conexao, sql, lista, mostrar_erro);
}

}  // namespace saldora::banco
