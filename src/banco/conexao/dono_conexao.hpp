// The owner of one open database connection, the type banco's operations
// pass around; the connection is opened by conexao.hpp and used by
// consulta.hpp. libpq stays inside banco.
#pragma once

#include <memory>

// libpq's connection, known by name only: its header stays inside banco.
struct pg_conn;

namespace saldora::banco {

// An open connection, closed when it goes; empty means that no connection
// was made. Only banco's own statements reach the handle inside.
class Conexao {
public:
    Conexao() = default;
    explicit operator bool() const { return pg_ != nullptr; }

private:
    friend struct AcessoConexao;
    struct Fechar {
        void operator()(pg_conn* conexao) const noexcept;
    };
    explicit Conexao(pg_conn* conexao) : pg_(conexao) {}
    std::unique_ptr<pg_conn, Fechar> pg_;
};

}  // namespace saldora::banco
