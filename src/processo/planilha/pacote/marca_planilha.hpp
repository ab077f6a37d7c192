// The mark by which a later run knows a workbook it wrote from one somebody
// changed since: a digest of the workbook's content parts (every part under
// "xl/": the sheet, its texts, its styles), kept in a custom document
// property of the workbook itself. Opening the workbook in a spreadsheet
// program and saving it rewrites those parts, and so breaks the mark.
#pragma once

#include <xlsxwriter.h>

#include <ctime>
#include <optional>
#include <stop_token>
#include <string>

#include "processo/planilha/pacote/partes_zip.hpp"

namespace saldora::processo {

// The custom document property that holds the digest.
inline constexpr const char* propriedade_marca = "Saldora: resumo do conteúdo";

// The digest ("sha256:" and 64 hexadecimal digits) of the content parts of
// the package at `caminho`; nothing when it cannot be read as a package.
std::optional<std::string> resumo_conteúdo(const std::string& caminho);

// Sets the mark on a workbook not yet written. Throws ErroPlanilha.
void marcar(lxw_workbook* pasta, const std::string& resumo);

// Whether the package at `caminho` may hold somebody's work: true unless it
// carries a mark that its content parts still match. A stop requested on
// `parada` ends the reading early (the answer then means nothing).
bool alterada_desde_a_gravacao(const std::string& caminho, const std::stop_token& parada = {});

// The same for a package already read.
bool alterada(const PartesPacote& partes);

// The name an earlier workbook last changed at `modificada` (local time) is
// kept under: "conciliação (editada em 18-12-2026 14h30).xlsx".
std::string nome_planilha_editada(std::time_t modificada);

}  // namespace saldora::processo
