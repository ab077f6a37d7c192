// The declaration workbook "conciliação.xlsx".
#pragma once

#include <stop_token>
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
//
// A stop requested on `parada` before the replacement begins (while the
// earlier workbook is read, for one) throws PlanilhaInterrompida and leaves
// the folder as it was; once it has begun it runs to its end.
std::string cria_planilha(const DadosTemporarios& dados, const std::string& diretorio,
                          const std::stop_token& parada = {});

// What a run killed while replacing the workbook left: a complete workbook of
// this program's, hidden in its private folder, with no "conciliação.xlsx"
// beside it. Puts it in place and returns true; false when there was none.
bool recupera_planilha_interrompida(const std::string& diretorio);

inline constexpr const char* aviso_planilha_recuperada =
    "A planilha que uma execução interrompida deixou pronta foi posta no lugar.";

}  // namespace saldora::processo
