// Unicode text operations of statement recognition and PDF text: the
// whitespace set, trimming, collapsing, blanking, full upper-casing and NFC.
// All take and return UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace saldora::processo::unicode {

// Canonical composition (NFC), so accented letters are single precomposed
// characters.
std::string nfc(std::string_view texto);

// The whitespace of recognition: the Unicode White_Space characters and the
// four information separators U+001C to U+001F.
bool é_espaço(char32_t c);

// Removes whitespace from both ends.
std::string aparar(std::string_view texto);

// Replaces each maximal run of whitespace, at the ends too, by one space.
std::string colapsar_espaços(std::string_view texto);

// Replaces each code point other than an ASCII letter or digit by one space.
std::string branquear(std::string_view texto);

// Full Unicode upper case (root locale): one character may become several.
std::string maiúsculas(std::string_view texto);

// The byte offset `n` characters (code points) before byte offset `fim` of
// valid UTF-8 text, or 0 when fewer than `n` characters precede it.
std::size_t recuar_caracteres(std::string_view texto, std::size_t fim, std::size_t n);

}  // namespace saldora::processo::unicode
