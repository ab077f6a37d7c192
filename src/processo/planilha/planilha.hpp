// The declaration workbook "conciliação.xlsx".
#pragma once

#include <cstddef>
#include <stop_token>
#include <string>
#include <vector>

#include "processo/planilha/erro/erro_planilha.hpp"
#include "processo/reconhecimento/inf_extraida.hpp"

namespace saldora::processo {

inline constexpr const char* nome_planilha = "conciliação.xlsx";

// What the outcome of a run says of an earlier workbook kept as `nome`.
inline std::string aviso_planilha_guardada(const std::string& nome) {
    return "A planilha anterior tinha sido alterada depois de gerada e foi guardada como \"" +
           nome + "\".";
}

// What became of an earlier workbook of the folder.
struct ResultadoPlanilha {
    // The name it was kept under; empty when there was none or it was
    // replaced (the program wrote it and nobody changed it).
    std::string guardada;
    // The rows of the new workbook that received what the accountant had
    // filled in the earlier one.
    std::size_t linhas_levadas = 0;
    // For the details: entries that were not carried, and formulas carried
    // as their values.
    std::vector<std::string> notas;
};

// What the outcome box says of an earlier workbook kept beside the new one;
// empty when none was kept.
std::string aviso_planilha_anterior(const ResultadoPlanilha& resultado);

// Writes "conciliação.xlsx" into `diretorio`, replacing any earlier one only
// once the new file is complete. An earlier one that was changed after this
// program wrote it (or that it did not write) is first renamed beside it to
// "conciliação (editada em DD-MM-AAAA HHhMM).xlsx", its last change in local
// time. What the accountant wrote into such a workbook's table (columns A,
// B, D, F and G) is carried into the rows of the same bank accounts. Throws
// ErroPlanilha.
//
// A stop requested on `parada` before the replacement begins (while the
// earlier workbook is read, for one) throws PlanilhaInterrompida and leaves
// the folder as it was; once it has begun it runs to its end.
ResultadoPlanilha cria_planilha(const DadosTemporarios& dados, const std::string& diretorio,
                                const std::stop_token& parada = {});

// What a run killed while replacing the workbook left: a complete workbook of
// this program's, hidden in its private folder, with no "conciliação.xlsx"
// beside it. Puts it in place and returns true; false when there was none.
bool recupera_planilha_interrompida(const std::string& diretorio);

inline constexpr const char* aviso_planilha_recuperada =
    "A planilha que uma execução interrompida deixou pronta foi posta no lugar.";

}  // namespace saldora::processo
