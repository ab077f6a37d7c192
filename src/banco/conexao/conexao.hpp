// One database connection per operation, opened from the settings. The
// connection is a type of banco's own: libpq stays inside the module.
#pragma once

#include "banco/conexao/dono_conexao.hpp"
#include "banco/configuracao/dados_conexao.hpp"

namespace saldora::banco {

// How long, in seconds, a connection attempt may take before it counts as
// failed.
inline constexpr const char* espera_conexao_s = "10";

// Opens a new connection with host, port, dbname, user and password, and a
// bounded time (espera_conexao_s to connect, TCP keepalives). On any failure
// shows the warning "Não foi possivel fazer a conexão com o banco de dados.
// Favor verificar!" and returns an empty Conexao. A database without the
// table `usuario` gets it when the role may make it; otherwise a box says
// what to ask the administrator, and the Conexao is empty.
Conexao conecta_ex();

// The same connection as conecta_ex, from the given settings, without any
// message: empty when it could not be made. For work the user must not hear
// about (the silent upgrade of a legacy password).
Conexao abrir_conexao(const DadosConexao& dados);

}  // namespace saldora::banco
