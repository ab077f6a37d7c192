// Counts the characters of a text by kind: letters of Portuguese against
// everything that is neither a letter nor whitespace, digits or ASCII
// punctuation. The reader asks it of every page, so ASCII goes through a
// table and the count stops once the rest cannot change the answer.
#include "processo/texto/legibilidade.hpp"

#include <unicode/utf8.h>

#include <array>
#include <cstddef>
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

enum class Classe : unsigned char { espaço, letra, neutro, outro };

Classe classe(char32_t c) {
    if (é_espaço(c)) {
        return Classe::espaço;
    }
    if (é_letra_portuguesa(c)) {
        return Classe::letra;
    }
    return é_neutro(c) ? Classe::neutro : Classe::outro;
}

// The class of each ASCII character, as classe() gives it.
const std::array<Classe, 128>& classes_ascii() {
    static const std::array<Classe, 128> tabela = [] {
        std::array<Classe, 128> t{};
        for (char32_t c = 0; c < 128; ++c) {
            t[c] = classe(c);
        }
        return t;
    }();
    return tabela;
}

}  // namespace

Legibilidade legibilidade(std::string_view texto) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(texto.data());
    const auto tamanho = static_cast<std::int32_t>(texto.size());
    std::size_t letras = 0;
    std::size_t outros = 0;
    bool algum = false;
    const std::array<Classe, 128>& ascii = classes_ascii();
    for (std::int32_t i = 0; i < tamanho;) {
        // Each character left is at least one byte, and adds at most one
        // stray: past this point the letters stay ahead.
        if (letras > outros + static_cast<std::size_t>(tamanho - i)) {
            return Legibilidade::legível;
        }
        Classe k;
        if (s[i] < 0x80) {
            k = ascii[s[i]];
            ++i;
        } else {
            UChar32 lido = 0;
            U8_NEXT(s, i, tamanho, lido);
            k = classe(lido < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(lido));
        }
        switch (k) {
            case Classe::espaço:
                continue;
            case Classe::letra:
                ++letras;
                break;
            case Classe::outro:
                ++outros;
                break;
            case Classe::neutro:
                break;
        }
        algum = true;
    }
    if (!algum) {
        return Legibilidade::sem_texto;
    }
    return letras > outros ? Legibilidade::legível : Legibilidade::sem_mapa;
}

}  // namespace saldora::processo::unicode
