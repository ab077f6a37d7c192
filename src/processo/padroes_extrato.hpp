// The fixed patterns of statement recognition, as text: the marker list and
// the searches of the six layouts. "\s" is the recognition whitespace set.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace saldora::processo::padroes {

// One search. The pattern is `abertura` followed by `resto`.
//
// A search whose rest opens with a lazy gap that can cover any text (dot-all,
// or a subject without line feeds) has `primeira_decide` set: if the first
// occurrence of its opening leads to no match, no later occurrence can, since
// the gap from the first one could reach any end that a later one reaches. The
// compiled pattern then carries "(*COMMIT)" after the opening, so a search
// that cannot match stops there instead of rescanning the rest of the text
// from every later occurrence. The match found is the same.
struct Busca {
    std::string_view abertura;
    std::string_view resto;
    bool ponto_total;
    bool primeira_decide;

    std::string texto() const { return std::string(abertura) + std::string(resto); }
};

// The marker list, in search order; marker n selects layout n.
inline constexpr std::array<std::string_view, 6> marcadores = {
    "GOVCONT A CAIXA",          "Extrato Fundo de Investimento",    "Extrato de Conta Corrente",
    "- Investimentos Fundos -", "- MOVIMENTOS DA CONTA CORRENTE -", R"(FI\sREND[^\n]+)",
};

// The six labels put in `origem`, by layout.
inline constexpr std::array<std::string_view, 6> origens = {
    "CEF - CONTA CORRENTE - ",
    "CEF - FIC PRATICO RENDA FIXA CURTO - ",
    "BANCO DO BRASIL - CONTA CORRENTE - ",
    "BANCO DO BRASIL - FUNDO DE INVESTIMENTO - ",
    "BANRISUL - CONTA CORRENTE - ",
    "BANRISUL - FI RENDA FIXA CURTO PRAZO - ",
};

// Layout 1, CEF current account.
inline constexpr Busca l1_referência{R"(Conta R eferência:)", R"(\s*([^\n]+))", false, false};
inline constexpr Busca l1_saldo{"SALDO FINAL", R"(\s*([\d,.]+))", false, false};

// Layout 2, CEF investment fund.
inline constexpr Busca l2_referência{"Conta Corrente", "(.*?)Mês/Ano", true, true};
inline constexpr Busca l2_saldo{R"(Saldo Bruto\*)", R"(\s+(.*?)\s+C)", false, false};

// Layout 3, BANCO DO BRASIL current account.
inline constexpr Busca l3_agência{"Cliente - Conta atual\nAgência ", "(.*?)\nConta corrente", true,
                                  true};
inline constexpr Busca l3_conta{"Conta corrente ", "(.*?)\nPeríodo do extrato", true, true};
inline constexpr Busca l3_saldo{"999 S A L D O ", "(.*?) C", true, true};

// Layouts 3 and 4: the account number, searched in the account.
inline constexpr Busca número_conta{"", R"(^([^-\n]+)-.)", false, false};

// Layout 4, BANCO DO BRASIL investment fund.
inline constexpr Busca l4_agência{"Cliente\nAgência ", "(.*?)\nConta", true, true};
inline constexpr Busca l4_conta{"Conta ", "(.*?)\nMês/ano referência", true, true};
inline constexpr Busca l4_saldo{"SALDO ATUAL =", "(.*?)Valor da Cota", true, true};

// Layout 5, BANRISUL current account; the balance is searched in a window
// that ends with `fim_l5`.
inline constexpr std::string_view fim_l5 = "----------------------- EMITIDO";
inline constexpr std::size_t antes_do_fim_l5 = 300;
inline constexpr Busca l5_agência{"B A N R I S U L\nAGENCIA:", "(.*?)-", true, true};
inline constexpr Busca l5_conta{"CONTA..:", "(.*?)\nNOME...:", true, true};
inline constexpr Busca l5_saldo{"SALDO NA DATA", "(.*?)\n----------------------- EMITIDO", true,
                                true};

// Layout 6, BANRISUL fund, searched in the whitespace-collapsed text (no line
// feeds, so "." covers any character of it).
inline constexpr std::string_view nome_fundo_l6 = "FI RENDA FIXA CURTO PRAZO";
inline constexpr Busca l6_agência{"NOME CLIENTE AGENCIA CONTA CORRENTE CODIGO CPF/CNPJ ",
                                  R"(.*? (\d+) \d+)", false, true};
inline constexpr Busca l6_conta{"NOME CLIENTE AGENCIA CONTA CORRENTE CODIGO CPF/CNPJ ",
                                R"(.*? (\d+\.\d+\.\d+-\d+))", false, true};
inline constexpr Busca l6_saldo{"SALDO ATUAL ", R"(.*? (\d{1,3}(?:\.\d{3})*(?:,\d{2})))", false,
                                true};

// Every search of the layouts, for checks over the whole table.
inline constexpr std::array<const Busca*, 17> todas_as_buscas = {
    &l1_referência, &l1_saldo,     &l2_referência, &l2_saldo, &l3_agência, &l3_conta,
    &l3_saldo,      &número_conta, &l4_agência,    &l4_conta, &l4_saldo,   &l5_agência,
    &l5_conta,      &l5_saldo,     &l6_agência,    &l6_conta, &l6_saldo,
};

}  // namespace saldora::processo::padroes
