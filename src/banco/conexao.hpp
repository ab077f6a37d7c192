// One database connection per operation, opened from the settings.
#pragma once

#include <memory>

#include <libpq-fe.h>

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

}  // namespace saldora::banco
