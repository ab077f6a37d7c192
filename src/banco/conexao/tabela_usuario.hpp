// The table `usuario` on a server whose database lacks it: made when the
// role may, or a box that tells what to ask the database administrator.
#pragma once

#include <string>

#include "banco/conexao/dono_conexao.hpp"
#include "banco/configuracao/dados_conexao.hpp"

namespace saldora::banco {

// The statement that makes the table, as the README shows it.
extern const char* const sql_tabela_usuario;

// True when the connected database has (or now has) the table `usuario`.
// Otherwise shows a box that names the database and the role and gives the
// statement the administrator has to run, and returns false.
bool garantir_tabela_usuario(const Conexao& conexao, const DadosConexao& dados);

}  // namespace saldora::banco
