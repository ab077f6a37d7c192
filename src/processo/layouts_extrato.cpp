// The six layouts: their searches in table order, each of which must match,
// and the composition of the record from what they took.
#include "processo/layouts_extrato.hpp"

#include <string>

#include "processo/padroes_extrato.hpp"
#include "processo/reconhecimento.hpp"
#include "processo/regex_pcre2.hpp"
#include "processo/texto_unicode.hpp"

namespace saldora::processo::layouts {

namespace {

namespace p = padroes;
using regex::Padrão;

Padrão compilar(const p::Busca& busca) {
    std::string texto(busca.abertura);
    if (busca.primeira_decide) {
        texto += "(*COMMIT)";
    }
    texto += busca.resto;
    return Padrão(texto, busca.ponto_total ? Padrão::Modo::ponto_total : Padrão::Modo::normal);
}

// Every pattern compiled once, on first use.
struct Compilados {
    Padrão l1_referência = compilar(p::l1_referência);
    Padrão l1_saldo = compilar(p::l1_saldo);
    Padrão l2_referência = compilar(p::l2_referência);
    Padrão l2_saldo = compilar(p::l2_saldo);
    Padrão l3_agência = compilar(p::l3_agência);
    Padrão l3_conta = compilar(p::l3_conta);
    Padrão l3_saldo = compilar(p::l3_saldo);
    Padrão número_conta = compilar(p::número_conta);
    Padrão l4_agência = compilar(p::l4_agência);
    Padrão l4_conta = compilar(p::l4_conta);
    Padrão l4_saldo = compilar(p::l4_saldo);
    Padrão l5_agência = compilar(p::l5_agência);
    Padrão l5_conta = compilar(p::l5_conta);
    Padrão l5_saldo = compilar(p::l5_saldo);
    Padrão l6_agência = compilar(p::l6_agência);
    Padrão l6_conta = compilar(p::l6_conta);
    Padrão l6_saldo = compilar(p::l6_saldo);
};

const Compilados& compilados() {
    static const Compilados c;
    return c;
}

enum class Parte { grupo1, inteiro };

// One search of layout `layout`: the text it takes, or a failure that names
// the value (`o_que`, e.g. "saldo não encontrado").
std::string_view buscar(const Padrão& padrão, std::string_view assunto, int layout,
                        std::string_view o_que, Parte parte = Parte::grupo1) {
    auto motivo = [&] { return "layout " + std::to_string(layout) + ": " + std::string(o_que); };
    std::optional<regex::Casamento> casamento;
    try {
        casamento = padrão.buscar(assunto);
    } catch (const regex::LimiteBusca&) {
        throw FalhaReconhecimento(motivo() + " (limite de busca atingido)");
    }
    if (!casamento) {
        throw FalhaReconhecimento(motivo());
    }
    return casamento->grupo(parte == Parte::grupo1 ? 1 : 0);
}

std::string sem_apóstrofos(std::string_view texto) {
    std::string saída(texto);
    std::erase(saída, '\'');
    return saída;
}

// The record of every layout: `conta_referencia` only when the layout's rule
// allows it, `saldo` only when the balance is non-empty.
InfExtraida compor(int layout, std::optional<std::string> referência, std::string_view saldo) {
    InfExtraida r;
    r.origem = std::string(p::origens.at(static_cast<std::size_t>(layout - 1)));
    r.conta_referencia = std::move(referência);
    if (!saldo.empty()) {
        r.saldo = sem_apóstrofos(saldo);
    }
    return r;
}

// The agency, "/", and the account; set only when the agency is non-empty.
std::optional<std::string> agência_e_conta(std::string_view agência, std::string_view conta) {
    if (agência.empty()) {
        return std::nullopt;
    }
    return std::string(agência) + "/" + std::string(conta);
}

}  // namespace

InfExtraida extrair_layout1(std::string_view texto) {
    const auto& c = compilados();
    const std::string referência =
        unicode::aparar(buscar(c.l1_referência, texto, 1, "conta de referência não encontrada"));
    const std::string saldo = unicode::aparar(buscar(c.l1_saldo, texto, 1, "saldo não encontrado"));
    std::optional<std::string> conta;
    if (!referência.empty()) {
        conta = referência;
    }
    return compor(1, std::move(conta), saldo);
}

InfExtraida extrair_layout2(std::string_view texto) {
    const auto& c = compilados();
    const std::string referência =
        unicode::aparar(buscar(c.l2_referência, texto, 2, "conta de referência não encontrada"));
    const std::string saldo = unicode::aparar(buscar(c.l2_saldo, texto, 2, "saldo não encontrado"));
    std::optional<std::string> conta;
    if (!referência.empty()) {
        // A reference printed over several lines is joined with nothing
        // between them.
        conta = referência;
        std::erase(*conta, '\n');
    }
    return compor(2, std::move(conta), saldo);
}

InfExtraida extrair_layout3(std::string_view texto) {
    // Nothing in this layout is trimmed: spaces in the captures stay.
    const auto& c = compilados();
    const std::string_view agência = buscar(c.l3_agência, texto, 3, "agência não encontrada");
    const std::string_view conta = buscar(c.l3_conta, texto, 3, "conta não encontrada");
    const std::string_view saldo = buscar(c.l3_saldo, texto, 3, "saldo não encontrado");
    const std::string_view número =
        buscar(c.número_conta, conta, 3, "número da conta não encontrado", Parte::inteiro);
    return compor(3, agência_e_conta(agência, número), saldo);
}

InfExtraida extrair_layout4(std::string_view texto) {
    const auto& c = compilados();
    const std::string agência =
        unicode::aparar(buscar(c.l4_agência, texto, 4, "agência não encontrada"));
    const std::string conta = unicode::aparar(buscar(c.l4_conta, texto, 4, "conta não encontrada"));
    const std::string saldo = unicode::aparar(buscar(c.l4_saldo, texto, 4, "saldo não encontrado"));
    const std::string_view número =
        buscar(c.número_conta, conta, 4, "número da conta não encontrado", Parte::inteiro);
    return compor(4, agência_e_conta(agência, número), saldo);
}

InfExtraida extrair_layout5(std::string_view texto) {
    const auto& c = compilados();
    const std::string agência =
        unicode::aparar(buscar(c.l5_agência, texto, 5, "agência não encontrada"));
    const std::string conta = unicode::aparar(buscar(c.l5_conta, texto, 5, "conta não encontrada"));

    // The balance window: at most 300 characters before the end marker, then
    // the end marker itself.
    const std::size_t fim = texto.find(p::fim_l5);
    if (fim == std::string_view::npos) {
        throw FalhaReconhecimento("layout 5: saldo não encontrado (sem marca de fim)");
    }
    const std::size_t início = unicode::recuar_caracteres(texto, fim, p::antes_do_fim_l5);
    const std::string trecho_completo =
        unicode::aparar(texto.substr(início, fim + p::fim_l5.size() - início));
    const std::string saldo =
        unicode::aparar(buscar(c.l5_saldo, trecho_completo, 5, "saldo não encontrado"));

    return compor(5, agência_e_conta(agência, conta), saldo);
}

std::optional<InfExtraida> extrair_layout6(std::string_view texto, std::string_view marcador) {
    // The name test: upper-cased and blanked, the marker line must read as the
    // fund's name; another fund's statement gives nothing.
    static const std::string nome_fundo = unicode::branquear(unicode::maiúsculas(p::nome_fundo_l6));
    if (unicode::branquear(unicode::maiúsculas(marcador)) != nome_fundo) {
        return std::nullopt;
    }
    const auto& c = compilados();
    const std::string texto_limpo = unicode::colapsar_espaços(texto);
    const std::string agência =
        unicode::aparar(buscar(c.l6_agência, texto_limpo, 6, "agência não encontrada"));
    const std::string conta =
        unicode::aparar(buscar(c.l6_conta, texto_limpo, 6, "conta não encontrada"));
    const std::string saldo =
        unicode::aparar(buscar(c.l6_saldo, texto_limpo, 6, "saldo não encontrado"));
    // Layout 6 also needs the account itself to be non-empty.
    return compor(6, conta.empty() ? std::nullopt : agência_e_conta(agência, conta), saldo);
}

}  // namespace saldora::processo::layouts
