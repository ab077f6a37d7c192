// The cells of columns A to G of the first sheet of a workbook package, as
// the values a spreadsheet program shows: shared and inline texts resolved, a
// formula's last calculated value in its place, and each number with its
// number format.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "processo/planilha/pacote/partes_zip.hpp"

namespace saldora::processo {

struct ValorCelula {
    enum class Tipo { texto, numero, booleano };
    Tipo tipo = Tipo::texto;
    std::string texto;     // the text; for a number or a truth value, as the file writes it
    double numero = 0;     // a number's value; 1 or 0 for a truth value
    bool formula = false;  // the cell held a formula and this is its calculated value
    // The number format: a built-in one by its index (0 is general), or a
    // format code of the workbook's own.
    int formato_embutido = 0;
    std::string formato;
};

// By row and column, both counted from 1; only columns 1 to 7 (A to G).
using FolhaLida = std::map<std::pair<unsigned, unsigned>, ValorCelula>;

// The first sheet of the workbook whose parts are `partes`; nothing when a
// part it needs is missing or not strictly well-formed.
std::optional<FolhaLida> ler_primeira_folha(const PartesPacote& partes);

}  // namespace saldora::processo
