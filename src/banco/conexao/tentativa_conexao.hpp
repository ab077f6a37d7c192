// Inside banco: one connection attempt driven step by step, so that libpq's
// messages carry the server's SQLSTATE (error verbosity "verbose" can only
// be set on a connection started without waiting) and the whole attempt is
// bounded by a time of the caller's. The operations' connections and the
// "Testar conexão" of the first start both go through it.
#pragma once

#include <libpq-fe.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "banco/conexao/teste_conexao.hpp"

namespace saldora::banco {

struct FecharPg {
    void operator()(PGconn* conexao) const noexcept { PQfinish(conexao); }
};
using Pg = std::unique_ptr<PGconn, FecharPg>;

struct Tentativa {
    Pg pg;                 // empty only when libpq had no memory for it
    bool esgotou = false;  // `fim` came before the server answered
    // TLS was being set up and the attempt never got past it: the server
    // refused TLS or its certificate was not accepted.
    bool parou_no_tls = false;
};

// Starts a connection with the given key/value lists (each ended by a null)
// and waits for it up to `fim`.
Tentativa tentar_conexao(const char* const* chaves, const char* const* valores,
                         std::chrono::steady_clock::time_point fim);

// The last SQLSTATE in a verbose libpq message ("…failed: FATAL:  28P01:
// password authentication failed…") and the words after it; an empty code
// when the server sent none (the failure was on this side).
std::pair<std::string, std::string> codigo_e_texto(const std::string& mensagem);

// Why an attempt that did not connect failed, with libpq's or the
// server's words in `detalhe`.
ResultadoTesteConexao classificar_tentativa(const Tentativa& tentativa);

// The SQLSTATE with which the server refuses a connection for lack of free
// slots ("too many clients", and the slots reserved for superusers).
inline constexpr const char* sem_vagas = "53300";

}  // namespace saldora::banco
