// Inside banco only (it needs libpq's headers): the libpq handle of a
// Conexao, sending one statement with bound parameters, and the transaction
// around a write.
#pragma once

#include <array>
#include <concepts>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <libpq-fe.h>

#include "banco/conexao/dono_conexao.hpp"
#include "banco/conexao/resultado.hpp"

namespace saldora::banco {

// The one road from a Conexao to its libpq handle.
struct AcessoConexao {
    static PGconn* pg(const Conexao& conexao) { return conexao.pg_.get(); }
    static Conexao abrir(PGconn* pg) { return Conexao(pg); }
};

struct LiberarResposta {
    void operator()(PGresult* resposta) const noexcept { PQclear(resposta); }
};

// The server's answer to one statement; empty when libpq gave none.
using Resposta = std::unique_ptr<PGresult, LiberarResposta>;

// Sends `sql` over an open connection with the given values as text
// parameters $1, $2, ... The answer may be empty (out of memory or
// connection lost); see sucesso().
Resposta executar_valores(const Conexao& conexao, const char* sql,
                          std::span<const char* const> valores);

// The values must be std::string objects that outlive the call.
Resposta executar(const Conexao& conexao, const char* sql,
                  const std::same_as<std::string> auto&... valores) {
    const std::array<const char*, sizeof...(valores)> lista{valores.c_str()...};
    return executar_valores(conexao, sql, lista);
}

// True when the statement ran: a command or a query that returned rows.
bool sucesso(const Resposta& resposta);

// The failure of a statement in the user's words, naming the server, then
// libpq's text (the server's message for a statement it refused).
std::string texto_erro(const Conexao& conexao, const Resposta& resposta);

// True when libpq found the connection gone (the server closed it, or the
// network broke).
bool conexao_perdida(const Conexao& conexao);

// Opens the transaction of a write, at READ COMMITTED whatever the server's
// default: a check made after waiting on a lock must see what the writer
// that held it committed. Falha::recusada with the error text when BEGIN
// failed.
Resultado<> iniciar_transacao(const Conexao& conexao);

// Commits the open transaction; Falha::sem_resultado, with the failure in
// the user's words, when the server did not commit it (including a
// transaction that had already failed, which it rolls back) or its answer
// was lost.
Resultado<> confirmar_transacao(const Conexao& conexao);

// What runs inside a write's transaction before its statement: takes its
// locks and checks. A failure ends the write uncommitted; Falha::recusada
// carries the error text for the write's box.
using Preparo = std::function<Resultado<>()>;

// One write in a transaction of its own: BEGIN, `preparar`, the statement,
// the transaction's id, COMMIT. Done once committed; Falha::recusada after
// `mostrar_erro` got the error text of a failed BEGIN, preparation or
// statement (nothing is committed); any other failure of `preparar` as it
// came, without a box. A COMMIT that did not commit gives
// Falha::sem_resultado after a box: `mostrar_erro` with the server's reason
// when it answered; when its answer was lost, the outcome is looked up over
// a new connection (commit_incerto.hpp), and is done when the transaction
// committed.
Resultado<> escrever_valores(const Conexao& conexao, const char* sql,
                             std::span<const char* const> valores,
                             const std::function<void(std::string_view)>& mostrar_erro,
                             const Preparo& preparar);

template <class... Valores>
requires(std::same_as<Valores, std::string>&&...) Resultado<> escrever(
    const Conexao& conexao, const char* sql,
    const std::function<void(std::string_view)>& mostrar_erro, const Preparo& preparar,
    const Valores&... valores) {
    const std::array<const char*, sizeof...(valores)> lista{valores.c_str()...};
    return escrever_valores(conexao, sql, lista, mostrar_erro, preparar);
}

}  // namespace saldora::banco
