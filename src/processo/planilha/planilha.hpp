// The declaration workbook "conciliação.xlsx".
#pragma once

#include <stdexcept>
#include <string>

#include "processo/reconhecimento/inf_extraida.hpp"

namespace saldora::processo {

// Any failure of the writer; what() is the text shown after "Erro encontrado:\n"
// (for a record missing a field: the field's name between single quotes).
class ErroPlanilha : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* nome_planilha = "conciliação.xlsx";

// Writes "conciliação.xlsx" into `diretorio`, replacing any earlier one only
// once the new file is complete. Throws ErroPlanilha.
void cria_planilha(const DadosTemporarios& dados, const std::string& diretorio);

}  // namespace saldora::processo
