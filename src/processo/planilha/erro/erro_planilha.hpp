// How the workbook's writing fails, for the façade (planilha.hpp) and the
// rooms of the workbook below it.
#pragma once

#include <stdexcept>

namespace saldora::processo {

// Any failure of the writer; what() is the text shown after "Erro encontrado:\n"
// (for a record missing a field: the field's name between single quotes).
// Inside the rooms an operating-system failure is a std::system_error, made
// into this at cria_planilha with the system's own words.
class ErroPlanilha : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace saldora::processo
