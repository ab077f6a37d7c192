// The declaration workbook "conciliação.xlsx".
#pragma once

#include <string>

#include "processo/planilha/erro/erro_planilha.hpp"
#include "processo/reconhecimento/inf_extraida.hpp"

namespace saldora::processo {

inline constexpr const char* nome_planilha = "conciliação.xlsx";

// What the outcome of a run says of an earlier workbook kept as `nome`.
inline std::string aviso_planilha_guardada(const std::string& nome) {
    return "A planilha anterior tinha sido alterada depois de gerada e foi guardada como \"" +
           nome + "\".";
}

// Writes "conciliação.xlsx" into `diretorio`, replacing any earlier one only
// once the new file is complete. An earlier one that was changed after this
// program wrote it (or that it did not write) is first renamed beside it to
// "conciliação (editada em DD-MM-AAAA HHhMM).xlsx", its last change in local
// time; the result is that name, or empty when nothing was kept. Throws
// ErroPlanilha.
std::string cria_planilha(const DadosTemporarios& dados, const std::string& diretorio);

}  // namespace saldora::processo
