// Which names of a folder are statements: those ending in ".pdf" by the
// system's own rule for file names. On Linux the name is compared as it is
// ("X.PDF" is another name); on Windows, whose names ignore letter case,
// ".PDF" and ".Pdf" are the same suffix. The platform files
// (nome_pdf_posix.cpp, _windows.cpp) hold the rule.
#pragma once

#include <string_view>

namespace saldora::processo {

// True when `nome` (UTF-8) ends in ".pdf" as the system compares names.
bool é_nome_pdf(std::string_view nome);

}  // namespace saldora::processo
