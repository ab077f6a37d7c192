// Which earlier table row each new row receives: the accountant's entries
// follow the bank account of column C, whatever order the rows come in.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "processo/planilha/leitura/planilha_anterior.hpp"

namespace saldora::processo {

struct Transporte {
    // For each new table row (its column C in `contas`), the entries it
    // receives; only cells that can be carried as values are left in them.
    std::vector<std::optional<LinhaAnterior>> por_linha;
    std::size_t linhas = 0;  // new rows that receive something
    // For the details, in the earlier sheet's row order: rows whose account
    // is gone, formulas carried as their values, cells left behind.
    std::vector<std::string> notas;
};

// The k-th earlier row of an account goes to the k-th new row of that
// account; an earlier row left without a new one is told in the notes.
Transporte planejar_transporte(const std::vector<std::string>& contas,
                               const std::vector<LinhaAnterior>& anteriores);

}  // namespace saldora::processo
