// BANRISUL's current account as printed today: the header "B A N R I S U L"
// with "AGENCIA:" (with or without the branch's name after a hyphen),
// "CONTA..:" and "NOME...:" on the lines that follow; the banner of the
// movements; day blocks each closing with "SALDO NA DATA"; and, closing each
// statement, a centred banner "-------- EMITIDO AS 10:59 H DE 01/04/2026
// --------" or "----- EXTRATO EMITIDO AS 18:42 DE 01/04/2026 -----". The
// statement's balance is the last "SALDO NA DATA" before that banner.
#include <string>

#include "processo/reconhecimento/contas_em_ordem.hpp"
#include "processo/reconhecimento/extratos_atuais_interno.hpp"
#include "processo/reconhecimento/falha_reconhecimento.hpp"
#include "processo/texto/texto_unicode.hpp"

namespace saldora::processo::atuais {

namespace {

using regex::Padrão;
constexpr auto normal = Padrão::Modo::normal;

constexpr std::string_view origem = "BANRISUL - CONTA CORRENTE - ";
constexpr std::string_view extrato = "extrato de conta corrente do Banrisul";

// The agency, "/", the trimmed account. The agency is what "AGENCIA:" holds
// up to the hyphen before the branch's name, or the whole line without one.
std::string referência(std::string_view linha_agência, std::string_view conta) {
    const std::string agência = unicode::aparar(linha_agência.substr(0, linha_agência.find('-')));
    const std::string c = unicode::aparar(conta);
    if (agência.empty() || c.empty()) {
        throw FalhaReconhecimento(
            std::string(extrato) + ": " +
            (agência.empty() ? "agência não encontrada" : "conta não encontrada"));
    }
    return agência + "/" + c;
}

}  // namespace

std::optional<std::vector<InfExtraida>> banrisul_conta_corrente(std::string_view texto) {
    static const Padrão cabeçalho(
        "(?m)^B A N R I S U L\\nAGENCIA:([^\\n]*)\\nCONTA\\.\\.:([^\\n]*)\\nNOME\\.\\.\\.:",
        normal);
    static const Padrão fim(
        R"((?m)^-{3,} (?:EXTRATO )?EMITIDO AS \d\d:\d\d(?: H)? DE \d\d/\d\d/\d{4} -{3,}[ \t]*$)",
        normal);
    static const Padrão saldo(R"(SALDO NA DATA[ \t]+(-?\d{1,3}(?:\.\d{3})*,\d{2}-?))", normal);
    if (texto.find("- MOVIMENTOS DA CONTA CORRENTE -") == std::string_view::npos) {
        return std::nullopt;
    }
    const std::vector<regex::Casamento> fins = todos(fim, texto);
    const std::vector<regex::Casamento> cabeçalhos = todos(cabeçalho, texto);
    if (fins.empty() || cabeçalhos.empty()) {
        return std::nullopt;
    }
    std::vector<Marca> contas;
    for (const regex::Casamento& c : cabeçalhos) {
        contas.push_back({c.início(), referência(c.grupo(1), c.grupo(2))});
    }
    // One balance per statement: the last "SALDO NA DATA" between the
    // previous closing banner and this one.
    const std::vector<regex::Casamento> saldos_do_dia = todos(saldo, texto);
    std::vector<Marca> saldos;
    auto dia = saldos_do_dia.begin();
    for (const regex::Casamento& f : fins) {
        const regex::Casamento* último = nullptr;
        for (; dia != saldos_do_dia.end() && dia->início() < f.início(); ++dia) {
            último = &*dia;
        }
        if (último == nullptr) {
            throw FalhaReconhecimento(std::string(extrato) + ": saldo não encontrado");
        }
        saldos.push_back({último->início(), std::string(último->grupo(1))});
    }
    return linhas_por_conta(extrato, origem, contas, saldos);
}

}  // namespace saldora::processo::atuais
