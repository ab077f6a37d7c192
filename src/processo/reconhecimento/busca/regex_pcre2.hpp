// A compiled PCRE2 pattern (UTF-8, Unicode properties) and its search, for
// the statement patterns. "\s" in a pattern stands for the whitespace set of
// texto_unicode.hpp, not PCRE2's own.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// PCRE2's compiled code (pcre2_code of the 8-bit library).
struct pcre2_real_code_8;

namespace saldora::processo::regex {

// The whitespace set as a PCRE2 class: Unicode White_Space plus U+001C to
// U+001F. PCRE2's own "\s" under UCP lacks U+001C..U+001F and adds U+180E.
inline constexpr std::string_view classe_espaço =
    "[\\t\\n\\x{0b}\\f\\r\\x{1c}-\\x{20}\\x{85}\\x{a0}\\x{1680}\\x{2000}-\\x{200a}"
    "\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}]";

// Rewrites each "\s" of a pattern as classe_espaço (inside a bracket
// expression, as its members). Throws std::logic_error on "\S", which the
// statement patterns never use.
std::string expandir_espaços(std::string_view padrão);

// A search ended by the engine's limits (backtracking that runs away on a
// pathological text) rather than by finding or missing a match.
class LimiteBusca : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The groups of one match, as byte ranges into the subject.
class Casamento {
public:
    Casamento(std::string_view assunto, std::vector<std::size_t> limites)
        : assunto_(assunto), limites_(std::move(limites)) {}
    // Group 0 is the whole match; a group that took part in no match is empty.
    std::string_view grupo(std::size_t n) const;
    std::size_t início() const { return limites_.at(0); }
    std::size_t fim() const { return limites_.at(1); }

private:
    std::string_view assunto_;
    std::vector<std::size_t> limites_;
};

class Padrão {
public:
    enum class Modo { normal, ponto_total };

    // Compiles once (and JIT-compiles where the platform allows). Throws
    // std::logic_error when the pattern does not compile.
    Padrão(std::string_view padrão, Modo modo);

    // The leftmost match in `assunto`, which must be valid UTF-8. Throws
    // LimiteBusca when a match, depth, heap or JIT stack limit is reached.
    std::optional<Casamento> buscar(std::string_view assunto) const { return buscar(assunto, 0); }

    // The same, trying positions from byte offset `a_partir_de` on (a
    // character boundary); "^" and lookbehinds still see what lies before.
    std::optional<Casamento> buscar(std::string_view assunto, std::size_t a_partir_de) const;

private:
    struct Liberar {
        void operator()(pcre2_real_code_8* código) const;
    };
    std::unique_ptr<pcre2_real_code_8, Liberar> código_;
};

}  // namespace saldora::processo::regex
