// The duplicate-account test of the self-registration window, run over the
// connection that the window opened.
#pragma once

#include <string>

#include "banco/conexao/conexao.hpp"
#include "banco/conexao/resultado.hpp"

namespace saldora::banco {

// Whether an account has exactly this `nome` or exactly this login name
// `usuario` (plain equality on the server, no pattern matching), over an
// open connection. On a failed query, Falha::recusada with the error text as
// libpq gives it, without its trailing line break, and no box: the window
// shows it after its own prefix.
Resultado<bool> existe_cadastro(const Conexao& conexao, const std::string& nome,
                                const std::string& usuario);

}  // namespace saldora::banco
