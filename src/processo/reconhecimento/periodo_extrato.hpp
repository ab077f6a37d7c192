// The period a statement covers, as its heading prints it: a range of dates
// ("Período: 01/12/2025 a 31/12/2025"), or a month ("Mês/Ano 12/2025",
// "Período do extrato 12 / 2025", "Mês/ano referência DEZEMBRO/2025").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace saldora::processo {

struct Período {
    // "01/12/2025 a 31/12/2025" for a range, "12/2025" for a month: two
    // statements of one period give the same text.
    std::string texto;
    // The last day of the period; 0 when only its month is printed.
    int dia = 0;
    int mês = 0;
    int ano = 0;

    // "12/2025", the month the period ends in.
    std::string mês_ano() const;
    bool operator==(const Período&) const = default;
};

// The first period heading of `texto` (valid UTF-8), or nothing when there is
// none or its month is not 1 to 12.
std::optional<Período> período_do_extrato(std::string_view texto);

// Every period heading of `texto`, in text order: a print of several
// statements one after another has one per statement.
std::vector<Período> períodos_do_texto(std::string_view texto);

// True when `a` ends before `b`; a period of a month alone ends on its last
// day.
bool termina_antes(const Período& a, const Período& b);

}  // namespace saldora::processo
