// The period headings of the banks' statements, as one pattern: a range of
// dates after "Período"/"PERIODO", or a month after "Mês/Ano",
// "Período do extrato" or "Mês/ano referência", in figures or by name.
#include "processo/reconhecimento/periodo_extrato.hpp"

#include <array>
#include <charconv>
#include <vector>

#include "processo/reconhecimento/busca/regex_pcre2.hpp"
#include "processo/texto/texto_unicode.hpp"

namespace saldora::processo {

namespace {

using regex::Padrão;

// Groups 1-6: a range's first and last dates; 7-8: a month in figures;
// 9-10: a month by name.
const Padrão& cabeçalho_período() {
    static const Padrão p(
        "(?i)(?:per[ií]odo(?:\\s+do\\s+extrato)?|mês/ano(?:\\s+refer[eê]ncia)?)[ \\t]*:?\\s*"
        "(?:de(?::\\s*|\\s+))?"
        "(?:(\\d\\d)\\s*/\\s*(\\d\\d)\\s*/\\s*(\\d{4})\\s*(?:a|até:?)\\s*"
        "(\\d\\d)\\s*/\\s*(\\d\\d)\\s*/\\s*(\\d{4})"
        "|(\\d{1,2})\\s*/\\s*(\\d{4})(?![\\d/])"
        "|(\\p{L}+)\\s*/\\s*(\\d{4}))",
        Padrão::Modo::normal);
    return p;
}

int número(std::string_view texto) {
    int n = 0;
    std::from_chars(texto.data(), texto.data() + texto.size(), n);
    return n;
}

// 1 to 12 for a month's Portuguese name in any case, 0 otherwise.
int mês_por_nome(std::string_view nome) {
    static constexpr std::array<std::string_view, 12> nomes = {
        "JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
        "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    const std::string maiúsculo = unicode::maiúsculas(nome);
    // Prints without accents write March as "MARCO".
    if (maiúsculo == "MARCO") {
        return 3;
    }
    for (std::size_t i = 0; i < nomes.size(); ++i) {
        if (maiúsculo == nomes[i]) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

std::string dois(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::optional<Período> do_casamento(const regex::Casamento& c) {
    Período p;
    if (!c.grupo(6).empty()) {
        p.dia = número(c.grupo(4));
        p.mês = número(c.grupo(5));
        p.ano = número(c.grupo(6));
        p.texto = std::string(c.grupo(1)) + "/" + std::string(c.grupo(2)) + "/" +
                  std::string(c.grupo(3)) + " a " + std::string(c.grupo(4)) + "/" +
                  std::string(c.grupo(5)) + "/" + std::string(c.grupo(6));
    } else {
        p.mês = c.grupo(8).empty() ? mês_por_nome(c.grupo(9)) : número(c.grupo(7));
        p.ano = número(c.grupo(8).empty() ? c.grupo(10) : c.grupo(8));
        p.texto = p.mês_ano();
    }
    if (p.mês < 1 || p.mês > 12) {
        return std::nullopt;
    }
    return p;
}

// A search that reaches the engine's limit finds no heading: a period is
// only ever a note beside the row, never a reason to leave a PDF out.
std::optional<regex::Casamento> buscar(std::string_view texto, std::size_t de) {
    try {
        return cabeçalho_período().buscar(texto, de);
    } catch (const regex::LimiteBusca&) {
        return std::nullopt;
    }
}

}  // namespace

std::string Período::mês_ano() const { return dois(mês) + "/" + std::to_string(ano); }

std::optional<Período> período_do_extrato(std::string_view texto) {
    const std::optional<regex::Casamento> c = buscar(texto, 0);
    return c ? do_casamento(*c) : std::nullopt;
}

std::vector<Período> períodos_do_texto(std::string_view texto) {
    std::vector<Período> todos;
    std::size_t de = 0;
    while (const std::optional<regex::Casamento> c = buscar(texto, de)) {
        if (std::optional<Período> p = do_casamento(*c)) {
            todos.push_back(std::move(*p));
        }
        de = c->fim();
    }
    return todos;
}

bool termina_antes(const Período& a, const Período& b) {
    // A month alone ends after every day of it.
    const auto fim = [](const Período& p) {
        return p.ano * 10000 + p.mês * 100 + (p.dia ? p.dia : 99);
    };
    return fim(a) < fim(b);
}

}  // namespace saldora::processo
