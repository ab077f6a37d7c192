// The earlier "conciliação.xlsx" of the folder, read for what the accountant
// wrote into it: the table rows, by bank account, with their entries in the
// accountant's columns.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "processo/planilha/leitura/folha_lida.hpp"
#include "processo/planilha/leitura/tabela_planilha.hpp"

namespace saldora::processo {

struct LinhaAnterior {
    unsigned linha = 0;  // its row in the earlier sheet
    std::string conta;   // its column C
    // Columns A to G; only the accountant's columns (A, B, D, F, G) are set.
    std::array<std::optional<ValorCelula>, tabela::colunas> celulas;
};

// The table rows that hold an entry of the accountant, in sheet order;
// nothing when the sheet lacks the table's header row (it is not a
// declaration).
std::optional<std::vector<LinhaAnterior>> lancamentos(const FolhaLida& folha);

struct PlanilhaAnterior {
    // There is an earlier file, and it may hold somebody's work: not a
    // workbook this program wrote and nobody changed since.
    bool editada = false;
    std::vector<LinhaAnterior> linhas;  // its entries, when it is a declaration
};

// Reads the earlier file at `caminho` (a regular file, never through a link,
// within the package bounds); a missing file gives an empty result.
PlanilhaAnterior ler_planilha_anterior(const std::string& caminho);

}  // namespace saldora::processo
