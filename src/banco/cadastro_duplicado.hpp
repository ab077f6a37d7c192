// The duplicate-account test of the self-registration window, run over the
// connection that the window opened.
#pragma once

#include <string>
#include <variant>

#include <libpq-fe.h>

namespace saldora::banco {

// Whether an account has exactly this `nome` or exactly this login name
// `usuario` (plain equality on the server, no pattern matching). On a failed
// query, the error text as libpq gives it, without its trailing line break;
// the window shows it after its own prefix.
std::variant<bool, std::string> existe_cadastro(PGconn& conexao, const std::string& nome,
                                                const std::string& usuario);

}  // namespace saldora::banco
