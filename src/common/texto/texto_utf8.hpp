// Small UTF-8 helpers: the rules of the program count characters as Unicode
// code points, never bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace saldora::utf8 {

// True when `texto` is well-formed UTF-8 (no overlongs, surrogates or values
// above U+10FFFF).
bool valido(std::string_view texto);

// Number of code points in well-formed UTF-8 text.
std::size_t contar_caracteres(std::string_view texto);

}  // namespace saldora::utf8
