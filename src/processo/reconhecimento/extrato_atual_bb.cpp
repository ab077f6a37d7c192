// BANCO DO BRASIL as printed today. The current account print opens with
// its heading in any of the portal's wordings ("Extrato conta corrente",
// "Consultas - Extrato de conta corrente", "... - Autorizável"); each
// statement's header is "Cliente - Conta atual" with the agency, the
// account and the period on the lines below, and it closes with the
// "S A L D O" line, its amount on the same line or on lines of its own.
// The fund print closes with "Saldo Atual =" and lists no movements.
#include <algorithm>
#include <string>

#include "processo/reconhecimento/busca/regex_pcre2.hpp"
#include "processo/reconhecimento/extratos_atuais_interno.hpp"
#include "processo/reconhecimento/normalizacao/normalizacao.hpp"
#include "processo/texto/texto_unicode.hpp"

namespace saldora::processo::atuais {

namespace {

const Impresso conta_corrente{.extrato = "extrato do BANCO DO BRASIL",
                              .origem = "BANCO DO BRASIL - CONTA CORRENTE - ",
                              .cabeçalho =
                                  "\"Cliente - Conta atual\", \"Agência\", \"Conta "
                                  "corrente\" e \"Período do extrato\"",
                              .fechamento = {"SALDO"}};
const Impresso fundos{.extrato = "extrato do BANCO DO BRASIL",
                      .origem = "BANCO DO BRASIL - FUNDO DE INVESTIMENTO - ",
                      .cabeçalho =
                          "\"Cliente\", \"Agência\", \"Conta\" e \"Mês/ano "
                          "referência\"",
                      .fechamento = {"SALDO ATUAL"},
                      .provar = false};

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

// The headers: line `i` is `abertura`, the agency and the account follow
// (the account after `rótulo_conta`), and the line after them opens with
// `depois`. Each as the agency, "/", the account number.
std::vector<Marca> cabeçalhos(const Impresso& impresso, const std::vector<std::string>& ls,
                              std::string_view abertura, std::string_view rótulo_conta,
                              std::string_view depois) {
    std::vector<Marca> marcas;
    for (std::size_t i = 0; i + 3 < ls.size(); ++i) {
        if (ls[i] != abertura || !ls[i + 3].starts_with(depois)) {
            continue;
        }
        const std::optional<std::string> agência = normal::após_rótulo(ls[i + 1], "AGENCIA");
        const std::optional<std::string> conta = normal::após_rótulo(ls[i + 2], rótulo_conta);
        if (!agência || !conta) {
            continue;
        }
        if (agência->empty()) {
            faltou(impresso, "sem o número da agência");
        }
        const std::optional<std::string> número = número_conta_bb(*conta);
        if (!número) {
            faltou(impresso, "sem o número da conta (com o dígito depois do hífen)");
        }
        marcas.push_back({i, *agência + "/" + *número});
    }
    return marcas;
}

}  // namespace

std::optional<LinhasProvadas> bb_conta_corrente(const std::vector<std::string>& ls, Prova prova) {
    if (std::none_of(ls.begin(), ls.end(), [](const std::string& l) {
            return normal::é_título(l, "EXTRATO DE CONTA CORRENTE");
        })) {
        return std::nullopt;
    }
    return linhas_provadas(
        conta_corrente, ls,
        cabeçalhos(conta_corrente, ls, "CLIENTE - CONTA ATUAL", "CONTA CORRENTE", "PERIODO"),
        prova);
}

std::optional<LinhasProvadas> bb_fundos(const std::vector<std::string>& ls, Prova prova) {
    if (std::none_of(ls.begin(), ls.end(), [](const std::string& l) {
            return l.find("- INVESTIMENTOS FUNDOS -") != std::string::npos;
        })) {
        return std::nullopt;
    }
    return linhas_provadas(fundos, ls,
                           cabeçalhos(fundos, ls, "CLIENTE", "CONTA", "MES/ANO REFERENCIA"), prova);
}

}  // namespace saldora::processo::atuais
