// The text of a PDF held in memory: the core of `extração_texto`, apart from
// the file so the fuzz target can feed it bytes directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "processo/pdf/erro_extracao.hpp"
#include "processo/pdf/imagem/pagina_imagem.hpp"

namespace saldora::processo::pdf {

// The text of every page in page order, with nothing between pages: each
// page's lines as drawn, one line feed apart, accented letters precomposed
// (NFC), always valid UTF-8. Throws ErroExtracao when the bytes are no PDF,
// are damaged beyond repair, or are locked by a user password.
// `progresso`, when set, hears of the opening and of every page. Stops with
// ErroExtracao once the pages give more than `máximo_texto` bytes.
std::string texto_do_documento(std::vector<char> bytes, const Progresso& progresso = {},
                               std::size_t máximo_texto = SIZE_MAX);

// A document's text as texto_do_documento gives it, and apart from it the
// text read from its page images, page after page, each page's ending in a
// line feed; `imagens` pages were read so.
struct TextoLido {
    std::string texto;
    std::string texto_imagens;
    int imagens = 0;
};

// texto_do_documento, with the pages that are images read through
// `imagens` (none without it). `máximo_texto` bounds both texts together.
TextoLido ler_documento(std::vector<char> bytes, const Progresso& progresso,
                        std::size_t máximo_texto, const LeituraImagens* imagens);

// Routes poppler's error messages away from stderr. Process-global and
// unlocked in poppler: call it before the first document is loaded (the
// reader process does so at start; loading calls it once too).
void silenciar_poppler();

}  // namespace saldora::processo::pdf
