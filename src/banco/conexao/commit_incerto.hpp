// Inside banco: a write whose COMMIT got no answer (the connection broke or
// the server restarted at that moment) may have been stored all the same.
// The server's own record of the transaction tells which.
#pragma once

#include <chrono>
#include <string>

#include "banco/conexao/resultado.hpp"

namespace saldora::banco {

// How long the lookup waits while the server still has the transaction in
// progress (its session is still ending the COMMIT, or has not yet noticed
// that the desktop is gone).
inline constexpr std::chrono::seconds espera_desfecho{6};

// Over a new connection: done when the transaction `transacao` (its
// txid_current()) committed; otherwise Falha::sem_resultado after a box that
// says the change was not stored (it aborted) or that its fate could not be
// learnt (no answer within espera_desfecho, or no connection).
Resultado<> desfecho_do_commit(const std::string& transacao);

}  // namespace saldora::banco
