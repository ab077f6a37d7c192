// Small UTF-8 helpers: the rules of the program count characters as Unicode
// code points, never bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace saldora::utf8 {

// True when `texto` is well-formed UTF-8 (no overlongs, surrogates or values
// above U+10FFFF).
bool valido(std::string_view texto);

// Number of code points in well-formed UTF-8 text.
std::size_t contar_caracteres(std::string_view texto);

// Text known to be well-formed UTF-8: the only way to make one is to check
// it, so whoever takes one need not check again.
class TextoValido {
public:
    // `texto` as a TextoValido, or nothing when it is not well-formed.
    static std::optional<TextoValido> validar(std::string texto) {
        if (!valido(texto)) {
            return std::nullopt;
        }
        return TextoValido(std::move(texto));
    }

    std::string_view vista() const { return texto_; }
    std::string tomar() && { return std::move(texto_); }
    bool operator==(const TextoValido&) const = default;

private:
    explicit TextoValido(std::string texto) : texto_(std::move(texto)) {}
    std::string texto_;
};

}  // namespace saldora::utf8
