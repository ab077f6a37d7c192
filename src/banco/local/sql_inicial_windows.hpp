// Windows only: the first SQL of a new local cluster, its role, database and
// account table.
#pragma once

#include <string>

namespace saldora::banco::local {

// On the new cluster's server at `porta` (superuser password `senha_super`):
// the role saldora with `senha`, its database valida_user and the table
// `usuario`. The first error's text, or empty when all was made.
std::string criar_conta_e_tabela(int porta, const std::string& senha_super,
                                 const std::string& senha);

}  // namespace saldora::banco::local
