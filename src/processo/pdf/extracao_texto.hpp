// The text of a statement PDF: all pages in order, joined with nothing
// between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "processo/pdf/erro_extracao.hpp"

namespace saldora::processo {

// Throws ErroExtracao on any failure of the file system or the PDF reader,
// and once the pages give more than `máximo_texto` bytes of text.
std::string extração_texto(const std::string& caminho_pdf, const Progresso& progresso = {},
                           std::size_t máximo_texto = SIZE_MAX);

}  // namespace saldora::processo
