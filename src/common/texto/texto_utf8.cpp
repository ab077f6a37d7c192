// UTF-8 validation and code point counting.
#include "common/texto/texto_utf8.hpp"

#include <cstdint>

namespace saldora::utf8 {

// Walks one sequence at a time: the lead byte sets n, the continuation bytes still expected, and
// cp gathers the payload bits for the range check. Empty text is valid.
bool valido(std::string_view texto) {
    const auto* p = reinterpret_cast<const unsigned char*>(texto.data());
    const auto* fim = p + texto.size();
    while (p < fim) {
        const unsigned c = *p;
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++p;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence needs n + 1 bytes, so p[i] stays inside the text: E2 82 at the end leaves 2
        // <= 2 and fails.
        if (static_cast<std::size_t>(fim - p) <= n) {
            return false;
        }
        for (std::size_t i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Rejects overlong forms, surrogates and values above U+10FFFF; n == 1 needs no test,
        // since lead C2 already gives at least 0x80.
        if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (n == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
            return false;
        }
        p += n + 1;
    }
    return true;
}

// Does not validate: "ção" has 5 bytes and counts 3, while a stray continuation byte adds nothing.
std::size_t contar_caracteres(std::string_view texto) {
    std::size_t n = 0;
    for (const char c : texto) {
        // Every code point has exactly one byte that is not a continuation.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++n;
        }
    }
    return n;
}

}  // namespace saldora::utf8
