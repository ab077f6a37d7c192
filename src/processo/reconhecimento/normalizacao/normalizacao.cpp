// The normalising layer of today's prints: lines folded to plain words,
// headings and labels compared as words, amounts read as cents.
#include "processo/reconhecimento/normalizacao/normalizacao.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "processo/texto/texto_unicode.hpp"

namespace saldora::processo::normal {

namespace {

// A word of the line and the width of the gap before it, in characters.
struct Palavra {
    std::string texto;
    // Counted in characters, so a no-break space adds 1 although it takes two bytes. linha() joins
    // single letters only where this is exactly 1, so a wider gap keeps two words apart.
    std::size_t espaço_antes = 0;
};

bool letra_ascii(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool algarismo(char c) { return c >= '0' && c <= '9'; }

bool é_espaço_ascii(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n';
}

// Whether the no-break space (C2 A0) starts at `s[i]`.
bool é_espaço_duro(std::string_view s, std::size_t i) {
    // The cast matters where char is signed: the byte C2 would then be negative and never equal
    // 0xC2. The size test comes before the read of the second byte, so a C2 that ends the text is
    // no space.
    return static_cast<unsigned char>(s[i]) == 0xC2 && i + 1 < s.size() &&
           static_cast<unsigned char>(s[i + 1]) == 0xA0;
}

// The line's words, split at whitespace (the no-break space counts as a
// space too).
std::vector<Palavra> palavras(std::string_view s) {
    std::vector<Palavra> ps;
    std::size_t espaço = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        if (é_espaço_ascii(s[i])) {
            ++espaço;
            ++i;
            continue;
        }
        if (é_espaço_duro(s, i)) {
            ++espaço;
            i += 2;
            continue;
        }
        std::size_t fim = i;
        // Both kinds of space have just been ruled out at `i`, so the word takes at least one byte
        // and the outer loop moves on. A C2 byte not followed by A0 stays inside the word.
        while (fim < s.size() && !é_espaço_ascii(s[fim]) && !é_espaço_duro(s, fim)) {
            ++fim;
        }
        ps.push_back({std::string(s.substr(i, fim - i)), espaço});
        espaço = 0;
        i = fim;
    }
    return ps;
}

// One letter alone: an ASCII letter or one two-byte Latin letter ("Ô").
bool é_letra_só(std::string_view p) {
    if (p.size() == 1) {
        return letra_ascii(p[0]);
    }
    return p.size() == 2 && static_cast<unsigned char>(p[0]) == 0xC3;
}

// In UTF-8 the accented capitals lie between C3 80 and C3 9E and their small forms from C3 A0 on,
// which is the split começa_minúscula() relies on.
bool é_maiúscula_só(std::string_view p) {
    return (p.size() == 1 && p[0] >= 'A' && p[0] <= 'Z') ||
           (p.size() == 2 && static_cast<unsigned char>(p[0]) == 0xC3 &&
            static_cast<unsigned char>(p[1]) >= 0x80 && static_cast<unsigned char>(p[1]) <= 0x9E);
}

bool começa_minúscula(std::string_view p) {
    if (p.empty()) {
        return false;
    }
    if (p[0] >= 'a' && p[0] <= 'z') {
        return true;
    }
    return p.size() >= 2 && static_cast<unsigned char>(p[0]) == 0xC3 &&
           static_cast<unsigned char>(p[1]) >= 0xA0;
}

// Capitals without accents; en and em dashes as hyphens.
std::string dobrar(std::string_view p) {
    // Case is raised before accents are taken off, so the ranges below need list the capital
    // letters only.
    const std::string maiúsculas = unicode::maiúsculas(p);
    std::string r;
    for (std::size_t i = 0; i < maiúsculas.size(); ++i) {
        const auto c = static_cast<unsigned char>(maiúsculas[i]);
        if (c == 0xC3 && i + 1 < maiúsculas.size()) {
            const auto d = static_cast<unsigned char>(maiúsculas[i + 1]);
            char base = 0;
            // The second byte alone picks the base letter: "Ê" is C3 8A, which falls in 88 to 8B
            // and gives 'E'. A byte in none of the ranges leaves `base` at 0, and the character is
            // copied unchanged.
            if (d >= 0x80 && d <= 0x84) {
                base = 'A';
            } else if (d == 0x87) {
                base = 'C';
            } else if (d >= 0x88 && d <= 0x8B) {
                base = 'E';
            } else if (d >= 0x8C && d <= 0x8F) {
                base = 'I';
            } else if (d == 0x91) {
                base = 'N';
            } else if (d >= 0x92 && d <= 0x96) {
                base = 'O';
            } else if (d >= 0x99 && d <= 0x9C) {
                base = 'U';
            }
            if (base != 0) {
                r += base;
                ++i;
                continue;
            }
        }
        // Near the end of the string compare() takes the fewer bytes that are left, which cannot
        // equal a three-byte dash. With the loop's own step, `i += 2` passes over the whole dash.
        if (maiúsculas.compare(i, 3, "\xE2\x80\x93") == 0 ||
            maiúsculas.compare(i, 3, "\xE2\x80\x94") == 0) {
            r += '-';
            i += 2;
            continue;
        }
        r += maiúsculas[i];
    }
    return r;
}

// Words that older producers print split in two, folded: the word's head
// and the letter they print apart.
constexpr std::array<std::pair<std::string_view, std::string_view>, 1> partidas{{
    {"GOVCONT", "A"},
}};

bool é_pontuação(char c) { return c == ':' || c == '.' || c == '=' || c == ';'; }

bool só_dígitos(std::string_view p) {
    // all_of is true for an empty range, so the emptiness test is what refuses "". algarismos()
    // and é_data() count on that for amounts such as ".234,56" and dates such as "31/12/".
    return !p.empty() && std::all_of(p.begin(), p.end(), algarismo);
}

// A date ("31/12/2025", "31/12"), a day or a number, or a hyphen: what may
// stand before the label of a balance line.
bool é_data_ou_número(std::string_view p) {
    // The hyphen itself is tested by the callers. Digits and slashes pass in whatever arrangement,
    // since this only decides what to skip ahead of a label; é_data() is the stricter test of
    // shape.
    return !p.empty() && p != "/" &&
           std::all_of(p.begin(), p.end(), [](char c) { return algarismo(c) || c == '/'; });
}

// A date or a day number opening a movement line.
bool é_data(std::string_view p) {
    if (p.size() <= 2) {
        // One or two digits are a day. Longer words must be "31/12", or that plus a slash and at
        // least one digit. Only the shape is checked, so the day and month may hold numbers
        // outside the calendar.
        return só_dígitos(p);
    }
    return p.size() >= 5 && só_dígitos(p.substr(0, 2)) && p[2] == '/' &&
           só_dígitos(p.substr(3, 2)) &&
           (p.size() == 5 || (p[5] == '/' && só_dígitos(p.substr(6))));
}

std::vector<std::string> separar(std::string_view linha) {
    std::vector<std::string> r;
    for (Palavra& p : palavras(linha)) {
        r.push_back(std::move(p.texto));
    }
    return r;
}

// The range leaves out `até`, and an empty range gives an empty string.
std::string juntar(const std::vector<std::string>& ps, std::size_t de, std::size_t até) {
    std::string r;
    for (std::size_t i = de; i < até; ++i) {
        if (!r.empty()) {
            r += ' ';
        }
        r += ps[i];
    }
    return r;
}

// The digits of an amount: "1.234,56" or "1234,56", as cents.
std::optional<Centavos> algarismos(std::string_view s) {
    const std::size_t vírgula = s.find(',');
    // A comma three characters from the end means exactly two decimals: "1.234,56" has 8
    // characters and its comma at 5. The first comma is the one found, so a second one lands among
    // the decimals and fails the digit test.
    if (vírgula == std::string_view::npos || vírgula == 0 || s.size() - vírgula != 3 ||
        !só_dígitos(s.substr(vírgula + 1))) {
        return std::nullopt;
    }
    const std::string_view inteiro = s.substr(0, vírgula);
    std::string dígitos;
    if (inteiro.find('.') == std::string_view::npos) {
        if (!só_dígitos(inteiro)) {
            return std::nullopt;
        }
        dígitos = inteiro;
    } else {
        // Groups of three after a head of one to three digits.
        const std::size_t primeiro = inteiro.find('.');
        if (primeiro > 3 || !só_dígitos(inteiro.substr(0, primeiro))) {
            return std::nullopt;
        }
        dígitos = inteiro.substr(0, primeiro);
        // Each step starts on a dot and covers it and three digits. For "1.234.567" it stops at 1
        // and 5 and ends exactly at 9; in "1.23" the group would run past the end, so the amount
        // is refused.
        for (std::size_t p = primeiro; p < inteiro.size(); p += 4) {
            if (inteiro[p] != '.' || p + 4 > inteiro.size() ||
                !só_dígitos(inteiro.substr(p + 1, 3))) {
                return std::nullopt;
            }
            dígitos += inteiro.substr(p + 1, 3);
        }
    }
    // Fifteen digits times 100 stay below 10^17, well within 64 bits, so the sum below cannot
    // overflow. Leading zeros count towards the limit.
    if (dígitos.size() > 15) {
        return std::nullopt;
    }
    // "1.234,56" leaves "1234" in `dígitos`, so this gives 1234 * 100 + 56 = 123456. The decimals
    // are copied to a string because strtoll needs a terminating null, which a view does not
    // promise.
    return std::strtoll(dígitos.c_str(), nullptr, 10) * 100 +
           std::strtoll(std::string(s.substr(vírgula + 1)).c_str(), nullptr, 10);
}

// The mark of credit (+1) or debit (-1) that `s` opens or ends with, and
// what is left of `s` without it.
std::pair<int, std::string_view> tirar_marca(std::string_view s, bool no_fim) {
    constexpr std::array<std::pair<std::string_view, int>, 4> entre_parênteses{
        {{"(+)", 1}, {"(-)", -1}, {"(C)", 1}, {"(D)", -1}}};
    for (const auto& [m, sinal] : entre_parênteses) {
        if (no_fim ? s.ends_with(m) : s.starts_with(m)) {
            // What is returned is a view into `s`, with no copy made. A space between mark and
            // amount is still in it, which is why valor() trims after each call.
            return {sinal, no_fim ? s.substr(0, s.size() - m.size()) : s.substr(m.size())};
        }
    }
    if (s.empty()) {
        return {0, s};
    }
    if (no_fim) {
        switch (s.back()) {
            case 'C':
            case '+':
                return {1, s.substr(0, s.size() - 1)};
            case 'D':
            case '-':
                return {-1, s.substr(0, s.size() - 1)};
            default:
                return {0, s};
        }
    }
    // Before the amount a plus or a minus stands joined to it.
    if ((s.front() == '-' || s.front() == '+') && s.size() > 1 && s[1] >= '0' && s[1] <= '9') {
        return {s.front() == '-' ? -1 : 1, s.substr(1)};
    }
    return {0, s};
}

std::string_view aparar_ascii(std::string_view s) {
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

std::string linha(std::string_view original) {
    // The steps run in a fixed order. Joining a split capital needs the original letter case,
    // which folding erases, while the table of split words holds folded text and can only be
    // compared after folding.
    std::vector<Palavra> ps = palavras(original);
    std::vector<std::string> juntas;
    for (std::size_t i = 0; i < ps.size();) {
        // A run of three or more single letters, one space apart.
        std::size_t fim = i;
        // The gap before the first letter does not matter, only those inside the run. "S A L D O
        // A T U A L", with two spaces in the middle, gives two runs and so two words.
        while (fim < ps.size() && é_letra_só(ps[fim].texto) &&
               (fim == i || ps[fim].espaço_antes == 1)) {
            ++fim;
        }
        // Two single letters side by side are not enough for a run and stay separate words.
        if (fim - i >= 3) {
            std::string palavra;
            for (std::size_t k = i; k < fim; ++k) {
                palavra += ps[k].texto;
            }
            juntas.push_back(std::move(palavra));
            i = fim;
            continue;
        }
        // A capital printed apart from the rest of its word: "R eferência".
        if (i + 1 < ps.size() && é_maiúscula_só(ps[i].texto) && ps[i + 1].espaço_antes == 1 &&
            começa_minúscula(ps[i + 1].texto)) {
            juntas.push_back(ps[i].texto + ps[i + 1].texto);
            i += 2;
            continue;
        }
        juntas.push_back(std::move(ps[i].texto));
        ++i;
    }
    std::vector<std::string> dobradas;
    dobradas.reserve(juntas.size());
    for (const std::string& j : juntas) {
        dobradas.push_back(dobrar(j));
    }
    std::vector<std::string> unidas;
    unidas.reserve(dobradas.size());
    for (std::size_t i = 0; i < dobradas.size(); ++i) {
        std::string d = std::move(dobradas[i]);
        if (i + 1 < dobradas.size() &&
            std::any_of(partidas.begin(), partidas.end(), [&](const auto& p) {
                return p.first == d && p.second == dobradas[i + 1];
            })) {
            // Both halves must match whole words of the table. The letter joined here is then
            // skipped, so it does not also appear as a word of its own.
            d += dobradas[i + 1];
            ++i;
        }
        unidas.push_back(std::move(d));
    }
    return juntar(unidas, 0, unidas.size());
}

namespace {

// Calls `linha_dobrada(dobrada, início)` for each line of `texto` that is not
// blank once folded, with the byte offset where it starts.
template <class Receber>
void cada_linha(std::string_view texto, Receber&& linha_dobrada) {
    std::size_t início = 0;
    // The bound includes the end of the text so that a last line without a line feed is handled
    // like the others. At the end itself the line is empty and is not passed on, so an empty text
    // gives no calls.
    while (início <= texto.size()) {
        std::size_t fim = texto.find_first_of("\n\f", início);
        if (fim == std::string_view::npos) {
            fim = texto.size();
        }
        std::string l = linha(texto.substr(início, fim - início));
        if (!l.empty()) {
            linha_dobrada(std::move(l), início);
        }
        início = fim + 1;
    }
}

}  // namespace

std::vector<std::string> linhas(std::string_view texto) {
    std::vector<std::string> r;
    cada_linha(texto, [&r](std::string l, std::size_t) { r.push_back(std::move(l)); });
    return r;
}

std::vector<std::size_t> inícios_das_linhas(std::string_view texto) {
    std::vector<std::size_t> r;
    // linhas() makes the same walk and leaves out the same blank lines, so entry k here belongs to
    // line k there. The offset counts bytes of the raw text and points before any leading spaces
    // of the line.
    cada_linha(texto, [&r](std::string, std::size_t início) { r.push_back(início); });
    return r;
}

bool é_título(std::string_view l, std::string_view título) {
    const auto palavras_de = [](std::string_view s) {
        std::vector<std::string> ps = separar(s);
        const auto só_pontuação = [](const std::string& p) {
            return std::all_of(p.begin(), p.end(), [](char c) {
                return é_pontuação(c) || c == '-' || c == '|' || c == '>' || c == '*';
            });
        };
        while (!ps.empty() && só_pontuação(ps.front())) {
            ps.erase(ps.begin());
        }
        while (!ps.empty() && só_pontuação(ps.back())) {
            ps.pop_back();
        }
        return ps;
    };
    std::vector<std::string> ps = palavras_de(l);
    // Repeats until nothing more comes off, since taking one prefix away can expose another:
    // "EXTRATOS - CONSULTAS - X" needs a second round. Requiring more than two words keeps at
    // least one word of the heading.
    for (bool mudou = true; mudou;) {
        mudou = false;
        for (const std::string_view prefixo : {"CONSULTAS", "EXTRATOS"}) {
            if (ps.size() > 2 && ps[0] == prefixo && ps[1] == "-") {
                ps.erase(ps.begin(), ps.begin() + 2);
                mudou = true;
            }
        }
        for (const std::string_view sufixo : {"AUTORIZAVEL", "MENSAL"}) {
            if (ps.size() > 2 && ps.back() == sufixo && ps[ps.size() - 2] == "-") {
                ps.resize(ps.size() - 2);
                mudou = true;
            }
        }
    }
    std::vector<std::string> t = palavras_de(título);
    std::erase(ps, "DE");
    std::erase(t, "DE");
    // A line made only of punctuation or of "DE" ends up empty here and must not match, even
    // against a title that is reduced to nothing as well.
    return !ps.empty() && ps == t;
}

std::optional<std::string> após_rótulo(std::string_view l, std::string_view rótulo) {
    if (!l.starts_with(rótulo)) {
        return std::nullopt;
    }
    std::string_view resto = l.substr(rótulo.size());
    // This is the whole-word test: the label "SALDO" does not match a line that opens with
    // "SALDOS".
    if (!resto.empty() && resto.front() != ' ' && !é_pontuação(resto.front())) {
        return std::nullopt;
    }
    while (!resto.empty() && (resto.front() == ' ' || é_pontuação(resto.front()))) {
        resto.remove_prefix(1);
    }
    // An empty string means the label stands alone, which linha_saldo() takes as the cue to look
    // at the line below. It differs from nullopt, which means the label is not there. A minus is
    // not stripped, so it stays with its amount.
    return std::string(resto);
}

std::optional<Valor> valor(std::string_view s) {
    s = aparar_ascii(s);
    if (s.starts_with("R$")) {
        s = aparar_ascii(s.substr(2));
    }
    auto [sinal_antes, sem_antes] = tirar_marca(s, false);
    sem_antes = aparar_ascii(sem_antes);
    auto [sinal_depois, núcleo] = tirar_marca(sem_antes, true);
    núcleo = aparar_ascii(núcleo);
    // An amount marked at both ends, such as "-10,00D", is refused, even when the two marks agree.
    if (sinal_antes != 0 && sinal_depois != 0) {
        return std::nullopt;
    }
    const std::optional<Centavos> c = algarismos(núcleo);
    if (!c) {
        return std::nullopt;
    }
    const int sinal = sinal_antes != 0 ? sinal_antes : sinal_depois;
    // "R$ 1.234,56 D" gives -123456 with `com_sinal` set. Without a mark the amount comes back
    // positive and `com_sinal` is false, so the caller can tell an unmarked amount from a credit.
    return Valor{sinal < 0 ? -*c : *c, sinal != 0};
}

std::optional<LinhaSaldo> linha_saldo(const std::vector<std::string>& ls, std::size_t i,
                                      const std::vector<std::string_view>& rótulos) {
    // A label's first word stands in the line as it is: most lines, lacking
    // every label's, need no more.
    const std::string& l = ls.at(i);
    if (std::none_of(rótulos.begin(), rótulos.end(), [&](std::string_view r) {
            return l.find(r.substr(0, r.find(' '))) != std::string::npos;
        })) {
        return std::nullopt;
    }
    const std::vector<std::string> ps = separar(l);
    std::size_t de = 0;
    while (de < ps.size() && (é_data_ou_número(ps[de]) || ps[de] == "-")) {
        ++de;
    }
    const std::string resto_linha = juntar(ps, de, ps.size());
    std::vector<std::string_view> ordem = rótulos;
    // Where one label begins another, the longer is tried first. The sort is stable, so labels of
    // equal length keep the caller's order.
    std::stable_sort(ordem.begin(), ordem.end(),
                     [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
    for (const std::string_view rótulo : ordem) {
        const std::optional<std::string> resto = após_rótulo(resto_linha, rótulo);
        if (!resto) {
            continue;
        }
        if (!resto->empty()) {
            if (std::optional<Valor> v = valor(*resto)) {
                // `rótulo` is the caller's own view, so the text behind the labels must outlive
                // the result.
                return LinhaSaldo{rótulo, v, 1};
            }
            // Text after the label that is not an amount does not settle the matter, since a
            // shorter label further on may still fit.
            continue;
        }
        // The amount on the line below, its mark perhaps on the next one.
        LinhaSaldo s{rótulo, std::nullopt, 1};
        if (i + 1 < ls.size()) {
            s.valor = valor(ls[i + 1]);
        }
        if (s.valor) {
            s.linhas = 2;
            // The third line is read only when the amount has no mark yet. "SALDO ATUAL",
            // "1.234,56" and "D" on successive lines give -123456 and take 3 lines.
            if (!s.valor->com_sinal && i + 2 < ls.size()) {
                const std::string& marca = ls[i + 2];
                if (marca == "C" || marca == "D" || marca == "+" || marca == "-") {
                    s.valor->com_sinal = true;
                    s.linhas = 3;
                    if (marca == "D" || marca == "-") {
                        s.valor->centavos = -s.valor->centavos;
                    }
                }
            }
        }
        // Reached even when the line below holds no amount: the label is then reported with an
        // empty `valor` and a count of one line.
        return s;
    }
    return std::nullopt;
}

std::optional<Lançamento> lançamento(std::string_view l) {
    // The first word, a date or a day, opens with a digit: most lines need
    // no more.
    const std::size_t primeiro = l.find_first_not_of(" \t\r\v\f\n\xC2\xA0");
    if (primeiro == std::string_view::npos || l[primeiro] < '0' || l[primeiro] > '9') {
        return std::nullopt;
    }
    std::vector<std::string> ps = separar(l);
    if (ps.size() < 2 || !é_data(ps[0])) {
        return std::nullopt;
    }
    std::size_t de = 0;
    while (de < ps.size() && (é_data_ou_número(ps[de]) || ps[de] == "-")) {
        ++de;
    }
    // Balance lines are not movements, whatever their label.
    if (de < ps.size() && ps[de].starts_with("SALDO")) {
        return std::nullopt;
    }
    // The amount that ends the words before `até`, and where it begins.
    const auto valor_no_fim = [&](std::size_t até) -> std::optional<std::pair<Valor, std::size_t>> {
        // Three words are tried first because an amount may be spread over them, as in "R$
        // 1.234,56 D". Starting from one word would read "(-) 10,00" as "10,00" and lose the mark.
        // The test below keeps word 0, the date, out of the amount.
        for (std::size_t n = 3; n >= 1; --n) {
            if (até >= n + 1) {
                if (const std::optional<Valor> v = valor(juntar(ps, até - n, até))) {
                    return std::pair{*v, até - n};
                }
            }
        }
        return std::nullopt;
    };
    const auto último = valor_no_fim(ps.size());
    if (!último) {
        return std::nullopt;
    }
    // With two amounts the last is the running balance and the one before it the movement. In
    // "05/01 TED 100,00 D 1.234,56 C" the balance 123456 begins at word 4, and the words before it
    // end in "100,00 D", which gives -10000.
    if (const auto anterior = valor_no_fim(último->second)) {
        return Lançamento{anterior->first, último->first.centavos};
    }
    return Lançamento{último->first, std::nullopt};
}

std::string escrever(Centavos c) {
    const bool negativo = c < 0;
    // Dividing before negating keeps even the lowest 64-bit value from overflowing. For -5 cents
    // the quotient is 0 and carries no sign, so `negativo` is what yields "0,05-".
    const std::string dígitos = std::to_string(negativo ? -(c / 100) : c / 100);
    std::string inteiro;
    for (std::size_t i = 0; i < dígitos.size(); ++i) {
        // A dot goes in where the digits still to come are a multiple of three: for "1234" that is
        // at i = 1, giving "1.234".
        if (i > 0 && (dígitos.size() - i) % 3 == 0) {
            inteiro += '.';
        }
        inteiro += dígitos[i];
    }
    const Centavos resto = negativo ? -(c % 100) : c % 100;
    return inteiro + "," + (resto < 10 ? "0" : "") + std::to_string(resto) + (negativo ? "-" : "");
}

std::string escrever_com_sinal(Centavos c) {
    // The sign is taken off first so that escrever() adds no trailing minus of its own. Zero is
    // written "+0,00".
    const std::string sem_sinal = escrever(c < 0 ? -c : c);
    return (c < 0 ? "-" : "+") + sem_sinal;
}

std::string separar_palavras_de_números(std::string_view texto) {
    std::string r;
    r.reserve(texto.size() + texto.size() / 16);
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        // The letter after `c` must be a letter too, so "999SALDO1.234,56C" becomes "999 SALDO
        // 1.234,56C": the final C has none after it and stays joined. The branch below asks for
        // two letters before the digit, which leaves "G3371" whole. Only ASCII letters count in
        // either test.
        if (i > 0 && algarismo(texto[i - 1]) && letra_ascii(c) && i + 1 < texto.size() &&
            letra_ascii(texto[i + 1])) {
            r += ' ';
        } else if (i > 1 && algarismo(c) && letra_ascii(texto[i - 1]) &&
                   letra_ascii(texto[i - 2])) {
            r += ' ';
        }
        r += c;
    }
    return r;
}

}  // namespace saldora::processo::normal
