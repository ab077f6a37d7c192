// One database connection per operation, opened from the settings.
#pragma once

#include <memory>

#include <libpq-fe.h>

#include "banco/dados_conexao.hpp"

namespace saldora::banco {

struct FecharConexao {
    void operator()(PGconn* conexao) const noexcept { PQfinish(conexao); }
};
struct LiberarResultado {
    void operator()(PGresult* resultado) const noexcept { PQclear(resultado); }
};

// An open connection; empty means that no connection was made.
using Conexao = std::unique_ptr<PGconn, FecharConexao>;
using Resultado = std::unique_ptr<PGresult, LiberarResultado>;

// Opens a new connection with exactly host, port, dbname, user and password.
// On any failure shows the warning "Não foi possivel fazer a conexão com o
// banco de dados. Favor verificar!" and returns an empty Conexao.
Conexao conecta_ex();

// The same connection as conecta_ex, from the given settings, without any
// message: empty when it could not be made. For work the user must not hear
// about (the silent upgrade of a legacy password).
Conexao abrir_conexao(const DadosConexao& dados);

}  // namespace saldora::banco
