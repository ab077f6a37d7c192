// Inside banco: a write whose COMMIT got no answer (the connection broke or
// the server restarted at that moment) may have been stored all the same.
// The write then looks at the table to tell which.
#pragma once

#include <array>
#include <concepts>
#include <span>
#include <string>

#include "banco/conexao/resultado.hpp"

namespace saldora::banco {

// Over a new connection, without any box: done when `sql` (a query over the
// given values as $1, $2...) returns a row, that is, when the data shows the
// write; Falha::sem_resultado when it returns none or cannot be asked.
Resultado<> conferir_gravacao_valores(const char* sql, std::span<const char* const> valores);

Resultado<> conferir_gravacao(const char* sql, const std::same_as<std::string> auto&... valores) {
    const std::array<const char*, sizeof...(valores)> lista{valores.c_str()...};
    return conferir_gravacao_valores(sql, lista);
}

}  // namespace saldora::banco
