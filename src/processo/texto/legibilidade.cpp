// Counts the characters of a text by kind: letters of Portuguese against
// everything that is neither a letter nor whitespace, digits or ASCII
// punctuation.
#include "processo/texto/legibilidade.hpp"

#include <unicode/utf8.h>

#include <cstdint>
#include <string_view>

#include "processo/texto/texto_unicode.hpp"

namespace saldora::processo::unicode {

namespace {

// The ASCII letters and the accented letters Portuguese writes, both cases.
bool é_letra_portuguesa(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        return true;
    }
    static constexpr std::u32string_view acentuadas = U"áàâãéêíóôõúüçÁÀÂÃÉÊÍÓÔÕÚÜÇ";
    return acentuadas.find(c) != std::u32string_view::npos;
}

// Digits and the punctuation of amounts, dates and headings: they say
// nothing either way about whether the text is words.
bool é_neutro(char32_t c) { return (c >= '0' && c <= '9') || (c > 0x20 && c < 0x7F); }

}  // namespace

Legibilidade legibilidade(std::string_view texto) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(texto.data());
    const auto tamanho = static_cast<std::int32_t>(texto.size());
    std::size_t letras = 0;
    std::size_t outros = 0;
    bool algum = false;
    for (std::int32_t i = 0; i < tamanho;) {
        UChar32 lido = 0;
        U8_NEXT(s, i, tamanho, lido);
        const char32_t c = lido < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(lido);
        if (é_espaço(c)) {
            continue;
        }
        algum = true;
        if (é_letra_portuguesa(c)) {
            ++letras;
        } else if (!é_neutro(c)) {
            ++outros;
        }
    }
    if (!algum) {
        return Legibilidade::sem_texto;
    }
    return letras > outros ? Legibilidade::legível : Legibilidade::sem_mapa;
}

}  // namespace saldora::processo::unicode
