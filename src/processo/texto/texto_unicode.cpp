// Unicode text operations over UTF-8, on ICU for normalisation and case.
#include "processo/texto/texto_unicode.hpp"

#include <unicode/bytestream.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace saldora::processo::unicode {

namespace {

// Calls `f(início, fim, c)` for each code point, with its byte range. A
// malformed sequence comes through as U+FFFD over its bytes.
template <typename F>
void percorrer(std::string_view texto, F&& f) {
    // ICU's UTF-8 macros read unsigned bytes and index with int32_t, so the length of the text has
    // to fit in that type.
    const auto* s = reinterpret_cast<const std::uint8_t*>(texto.data());
    const auto tamanho = static_cast<std::int32_t>(texto.size());
    std::int32_t i = 0;
    while (i < tamanho) {
        const std::int32_t início = i;
        UChar32 c = 0;
        // Moves i past the whole sequence, by at least one byte, so the loop always ends. Passing
        // the length keeps a sequence cut off at the end from being read past it; c comes back
        // negative for a malformed one.
        U8_NEXT(s, i, tamanho, c);
        f(static_cast<std::size_t>(início), static_cast<std::size_t>(i),
          c < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(c));
    }
}

}  // namespace

std::string nfc(std::string_view texto) {
    UErrorCode estado = U_ZERO_ERROR;
    // The instance is shared and belongs to ICU, so it is not deleted here.
    const icu::Normalizer2* normalizador = icu::Normalizer2::getNFCInstance(estado);
    if (U_FAILURE(estado)) {
        throw std::runtime_error(std::string("normalização NFC indisponível: ") +
                                 u_errorName(estado));
    }
    std::string saída;
    // The size only reserves room; the output may grow beyond it.
    icu::StringByteSink<std::string> destino(&saída, static_cast<int32_t>(texto.size()));
    normalizador->normalizeUTF8(0,
                                icu::StringPiece(texto.data(), static_cast<int32_t>(texto.size())),
                                destino, nullptr, estado);
    if (U_FAILURE(estado)) {
        throw std::runtime_error(std::string("falha na normalização NFC: ") + u_errorName(estado));
    }
    return saída;
}

// U+FFFD is not in the set, so a malformed sequence counts as text when trimming and collapsing.
bool é_espaço(char32_t c) {
    switch (c) {
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) ||
                   (c >= 0x2000 && c <= 0x200A);
    }
}

std::string aparar(std::string_view texto) {
    // The text's size stands for "nothing found yet", as no character starts there. For "  ab " (5
    // bytes) the walk ends with início 2 and fim 4, which gives "ab".
    std::size_t início = texto.size();
    std::size_t fim = 0;
    percorrer(texto, [&](std::size_t a, std::size_t b, char32_t c) {
        if (!é_espaço(c)) {
            if (início == texto.size()) {
                início = a;
            }
            // Moves on at every non-blank character, so whitespace between words stays.
            fim = b;
        }
    });
    if (início == texto.size()) {
        return {};
    }
    return std::string(texto.substr(início, fim - início));
}

std::string colapsar_espaços(std::string_view texto) {
    std::string saída;
    saída.reserve(texto.size());
    // Starts false so that a run at the very beginning also leaves its one space.
    bool em_espaço = false;
    percorrer(texto, [&](std::size_t a, std::size_t b, char32_t c) {
        if (é_espaço(c)) {
            if (!em_espaço) {
                saída += ' ';
            }
            em_espaço = true;
        } else {
            // Copies the original bytes, so a malformed sequence passes through unchanged.
            saída.append(texto.substr(a, b - a));
            em_espaço = false;
        }
    });
    return saída;
}

std::string branquear(std::string_view texto) {
    std::string saída;
    saída.reserve(texto.size());
    percorrer(texto, [&](std::size_t, std::size_t, char32_t c) {
        const bool alfanumérico =
            (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
        // One byte comes out per code point: "São" (4 bytes) gives "S o" (3), so byte offsets into
        // the result do not fit the original.
        saída += alfanumérico ? static_cast<char>(c) : ' ';
    });
    return saída;
}

std::string maiúsculas(std::string_view texto) {
    // Most of a statement is ASCII, whose capitals need no tables.
    if (std::all_of(texto.begin(), texto.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string saída(texto);
        for (char& c : saída) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return saída;
    }
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(texto.data(), static_cast<int32_t>(texto.size())));
    // The result may differ in length: "ß" becomes "SS". The root locale keeps the outcome
    // independent of the system's language.
    u.toUpper(icu::Locale::getRoot());
    std::string saída;
    u.toUTF8String(saída);
    return saída;
}

std::size_t recuar_caracteres(std::string_view texto, std::size_t fim, std::size_t n) {
    std::size_t i = std::min(fim, texto.size());
    for (std::size_t recuados = 0; recuados < n && i > 0; ++recuados) {
        // Step back over continuation bytes to the first byte of the character.
        do {
            // Stepping back before reading keeps the index inside the text even when starting from
            // its end. In "aéb" (4 bytes), two characters back from 4 goes to 3, then over é's
            // second byte to 1.
            --i;
        } while (i > 0 && (static_cast<unsigned char>(texto[i]) & 0xC0) == 0x80);
    }
    return i;
}

}  // namespace saldora::processo::unicode
