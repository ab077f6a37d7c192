// The one normalising layer of today's prints: what varies between prints
// without changing what a line says (letter case, accents, spaced-out
// letters, words split by older PDF producers, punctuation after a label,
// the marks of an amount) is folded away here, so the recognisers compare
// plain words and read amounts as integer cents.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace saldora::processo::normal {

// Money in cents; negative for a debit.
using Centavos = std::int64_t;

// One line folded: capitals without accents ("Referência" -> "REFERENCIA"),
// runs of three or more letters spaced out joined ("S A L D O" -> "SALDO"),
// a capital split from the rest of its word joined ("R eferência"), the
// known split words of older producers joined ("GOVCONT A" -> "GOVCONTA"),
// whitespace collapsed to single spaces and trimmed.
std::string linha(std::string_view original);

// Text read from a page image with a word glued to the numbers around it
// ("999SALDO1.234,56C", as OCR reads a label printed with spaced letters)
// given a space between a run of two or more letters and a digit, on
// either side; a lone letter stays with its number ("1.234,56C", "G3371").
std::string separar_palavras_de_números(std::string_view texto);

// The text's lines folded, blank ones left out; a form feed ends a line.
std::vector<std::string> linhas(std::string_view texto);

// The byte offset in `texto` at which each line of linhas(texto) starts.
std::vector<std::size_t> inícios_das_linhas(std::string_view texto);

// Whether a folded line is the heading `título` (folded, e.g. "EXTRATO DE
// CONTA CORRENTE"): the word "DE" may be missing or added, and the
// internet banking's prefixes ("CONSULTAS - ", "EXTRATOS - ") and suffixes
// (" - AUTORIZAVEL", " - MENSAL") and stray punctuation around it are
// ignored.
bool é_título(std::string_view linha, std::string_view título);

// What follows the label `rótulo` (folded words) at the start of a folded
// line, after the punctuation that may follow the label (":", ".", "=",
// "..:"); nothing when the line does not open with that label as whole words.
std::optional<std::string> após_rótulo(std::string_view linha, std::string_view rótulo);

// An amount written whole in `s`: "1.234,56", "1234,56", with a mark of
// credit or debit before or after it ("C", "D", "+", "-", "(+)", "(-)",
// joined or after a space). Nothing when `s` is anything else.
struct Valor {
    Centavos centavos;
    // A mark said whether it is a credit or a debit.
    bool com_sinal;
};
std::optional<Valor> valor(std::string_view s);

// A balance line: the label, its amount (on the same line, or on the next
// line with its mark possibly on the line after) and how many lines it
// takes.
struct LinhaSaldo {
    std::string_view rótulo;
    std::optional<Valor> valor;
    std::size_t linhas = 1;
};

// Whether line `i` is a balance line of one of `rótulos` (folded, longest
// matched first): dates, numbers and hyphens may come before the label.
std::optional<LinhaSaldo> linha_saldo(const std::vector<std::string>& ls, std::size_t i,
                                      const std::vector<std::string_view>& rótulos);

// A movement: a line opening with a date or a day number and ending in an
// amount, possibly followed by the running balance.
struct Lançamento {
    Valor valor;
    std::optional<Centavos> saldo;
};
std::optional<Lançamento> lançamento(std::string_view linha);

// A balance as Saldora writes it: "1.234,56", a debit "1.234,56-" (the
// trailing minus of the bank's own print).
std::string escrever(Centavos c);

// A sum of movements with its sign: "+215,20", "-40,00".
std::string escrever_com_sinal(Centavos c);

}  // namespace saldora::processo::normal
