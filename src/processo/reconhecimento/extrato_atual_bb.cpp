// BANCO DO BRASIL as printed today. The current account print opens with
// "Extrato conta corrente" (or "Extrato de conta corrente - Autorizável", or
// "Consultas - Extrato de conta corrente"), all in small letters where the
// older print wrote "Extrato de Conta Corrente"; each statement's closing
// balance is the "S A L D O" line, its amount followed by C or D, on the
// same line or on lines of their own. The fund print of today writes
// "Saldo Atual =" where the older one wrote "SALDO ATUAL =".
#include <string>

#include "processo/reconhecimento/contas_em_ordem.hpp"
#include "processo/reconhecimento/extratos_atuais_interno.hpp"
#include "processo/reconhecimento/falha_reconhecimento.hpp"
#include "processo/texto/texto_unicode.hpp"

namespace saldora::processo::atuais {

namespace {

using regex::Padrão;
constexpr auto normal = Padrão::Modo::normal;

constexpr std::string_view origem_cc = "BANCO DO BRASIL - CONTA CORRENTE - ";
constexpr std::string_view origem_fundos = "BANCO DO BRASIL - FUNDO DE INVESTIMENTO - ";

// An amount as the bank prints it: thousands by full stops, two decimals.
constexpr std::string_view valor = R"((\d{1,3}(?:\.\d{3})*,\d{2}))";

// The account number, as the layout of the older print takes it: the
// account up to its first hyphen and the one character after it; nothing
// when the account has no such hyphen.
std::optional<std::string> número_conta_bb(std::string_view conta) {
    static const regex::Padrão número(R"(^([^-\n]+)-.)", regex::Padrão::Modo::normal);
    const std::optional<regex::Casamento> c = número.buscar(conta);
    if (!c) {
        return std::nullopt;
    }
    return std::string(c->grupo(0));
}

// The agency, "/", the account number; throws FalhaReconhecimento when
// either is missing.
std::string referência(std::string_view extrato, std::string_view agência, std::string_view conta) {
    const std::string a = unicode::aparar(agência);
    const std::optional<std::string> número = número_conta_bb(unicode::aparar(conta));
    if (a.empty() || !número) {
        throw FalhaReconhecimento(
            std::string(extrato) + ": " +
            (a.empty() ? "agência não encontrada" : "número da conta não encontrado"));
    }
    return a + "/" + *número;
}

// The headers of `cabeçalho` (agency in group 1, account in group 2) as
// account references.
std::vector<Marca> contas(std::string_view extrato, const Padrão& cabeçalho,
                          std::string_view texto) {
    std::vector<Marca> marcas;
    for (const regex::Casamento& c : todos(cabeçalho, texto)) {
        marcas.push_back({c.início(), referência(extrato, c.grupo(1), c.grupo(2))});
    }
    return marcas;
}

// The rows of a print whose statements open with `cabeçalho` and close with
// `saldo` (the amount in group 1; with `com_natureza`, a "D" in group 2 makes
// it a debit); nothing when no header is there.
std::optional<std::vector<InfExtraida>> linhas_bb(std::string_view extrato, std::string_view origem,
                                                  const Padrão& cabeçalho, const Padrão& saldo,
                                                  bool com_natureza, std::string_view texto) {
    const std::vector<Marca> marcas_contas = contas(extrato, cabeçalho, texto);
    if (marcas_contas.empty()) {
        return std::nullopt;
    }
    std::vector<Marca> saldos;
    for (const regex::Casamento& c : todos(saldo, texto)) {
        // A debit balance is written with a leading minus sign.
        const bool débito = com_natureza && c.grupo(2) == "D";
        saldos.push_back({c.início(), (débito ? "-" : "") + std::string(c.grupo(1))});
    }
    return linhas_por_conta(extrato, origem, marcas_contas, saldos);
}

}  // namespace

std::optional<std::vector<InfExtraida>> bb_conta_corrente(std::string_view texto) {
    static const Padrão título(
        "(?m)^(?:Extrato conta corrente|Extrato de conta corrente - Autorizável|"
        "Consultas - Extrato de conta corrente)[ \\t]*$",
        normal);
    static const Padrão cabeçalho(
        "(?m)^Cliente - Conta atual\\nAgência ([^\\n]*)\\nConta corrente ([^\\n]*)\\n"
        "Período do\\sextrato",
        normal);
    // The date, the lot and document numbers (and the history code 999, when
    // printed), the letter-spaced word, the amount and C or D.
    static const Padrão saldo(R"((?<![\d/])\d\d/\d\d/\d{4}(?: \d+)* S A L D O\s+)" +
                                  std::string(valor) + R"(\s+([CD])(?![^\s]))",
                              normal);
    constexpr std::string_view extrato = "extrato de conta corrente do Banco do Brasil";
    if (!título.buscar(texto)) {
        return std::nullopt;
    }
    return linhas_bb(extrato, origem_cc, cabeçalho, saldo, true, texto);
}

std::optional<std::vector<InfExtraida>> bb_fundos(std::string_view texto) {
    static const Padrão cabeçalho(
        "(?m)^Cliente\\nAgência ([^\\n]*)\\nConta ([^\\n]*)\\nMês/ano referência", normal);
    static const Padrão saldo(R"(Saldo Atual =\s*)" + std::string(valor), normal);
    constexpr std::string_view extrato = "extrato de fundos do Banco do Brasil";
    if (texto.find("- Investimentos Fundos -") == std::string_view::npos || !saldo.buscar(texto)) {
        return std::nullopt;
    }
    return linhas_bb(extrato, origem_fundos, cabeçalho, saldo, false, texto);
}

}  // namespace saldora::processo::atuais
