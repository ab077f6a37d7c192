// One database connection per operation, opened from the settings. The
// connection is a type of banco's own: libpq stays inside the module.
#pragma once

#include <chrono>

#include "banco/conexao/dono_conexao.hpp"
#include "banco/conexao/teste_conexao.hpp"
#include "banco/configuracao/dados_conexao.hpp"

namespace saldora::banco {

// How long one connection attempt may take before it counts as failed.
inline constexpr std::chrono::seconds espera_conexao{10};

// How long a desktop keeps asking for a connection while the server says it
// has no free slot (many desktops starting at once), with a short random
// pause between attempts, before the user hears of it.
inline constexpr std::chrono::seconds espera_vagas{10};

// The bounds every session of the program sets on the server, so that no
// wait there outlasts a few seconds: for a transaction left open by a
// desktop that died or lost its network in the middle of it (which frees
// its locks), for a lock (another desktop writing the same login; longer
// than the first, so a dead desktop never makes the others fail), and for
// one statement.
inline constexpr int limite_transacao_parada_s = 4;
inline constexpr int limite_trava_s = 8;
inline constexpr int limite_comando_s = 15;

// Opens a new connection with host, port, dbname, user and password, and
// bounded times (espera_conexao to connect, TCP keepalives, the limits
// above); a server without free slots is asked again for up to
// espera_vagas. On any failure shows the warning "Não foi possivel fazer a
// conexão com o banco de dados. Favor verificar!", followed by what happened
// and what to do, and returns an empty Conexao. A database without the
// table `usuario` gets it when the role may make it; otherwise a box says
// what to ask the administrator, and the Conexao is empty.
Conexao conecta_ex();

// The same connection as conecta_ex, from the given settings, without any
// message: empty when it could not be made. For work the user must not hear
// about (the silent upgrade of a legacy password). When `falha` is given it
// is told why no connection was made.
Conexao abrir_conexao(const DadosConexao& dados, ResultadoTesteConexao* falha = nullptr);

}  // namespace saldora::banco
