// Whether the text a PDF gave can be read at all: a page drawn as an image
// gives no text, and a font without a map to characters gives text that is
// not letters. Works on one page's text or on a whole document's.
#pragma once

#include <string_view>

namespace saldora::processo::unicode {

enum class Legibilidade {
    legível,
    // Nothing but whitespace: the page is an image, or blank.
    sem_texto,
    // Most of what is not whitespace, digits or punctuation is not a letter
    // of Portuguese: the font has no map to characters.
    sem_mapa,
};

// How `texto` (UTF-8; a malformed sequence counts as a stray character)
// reads.
Legibilidade legibilidade(std::string_view texto);

}  // namespace saldora::processo::unicode
