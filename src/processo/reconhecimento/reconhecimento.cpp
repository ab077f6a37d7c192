// Statement recognition: the marker list decides the layout, whose searches
// then take the account reference and the balance.
#include "processo/reconhecimento/reconhecimento.hpp"

#include <string>
#include <utility>
#include <vector>

#include "common/texto/texto_utf8.hpp"
#include "processo/reconhecimento/busca/regex_pcre2.hpp"
#include "processo/reconhecimento/extratos_atuais.hpp"
#include "processo/reconhecimento/layouts_extrato.hpp"
#include "processo/texto/texto_unicode.hpp"

namespace saldora::processo {

namespace {

using regex::Padrão;

// The markers of the layout table compiled once, in search order.
const std::vector<Padrão>& marcadores() {
    static const std::vector<Padrão> m = [] {
        std::vector<Padrão> v;
        for (const layouts::Layout& layout : layouts::tabela()) {
            v.emplace_back(layout.marcador, Padrão::Modo::normal);
        }
        return v;
    }();
    return m;
}

// The layout of a valid UTF-8 text and its marker text (trimmed). The list
// order decides, not the place in the text: the first marker found anywhere
// selects its layout and the later ones are not searched.
std::pair<std::size_t, std::string> escolher_layout(std::string_view texto) {
    for (std::size_t i = 0; i < marcadores().size(); ++i) {
        std::optional<regex::Casamento> casamento;
        try {
            casamento = marcadores()[i].buscar(texto);
        } catch (const regex::LimiteBusca&) {
            throw FalhaReconhecimento("marcador não encontrado (limite de busca atingido)");
        }
        if (casamento) {
            return {i, unicode::aparar(casamento->grupo(0))};
        }
    }
    throw FalhaReconhecimento("nenhum layout reconhecido");
}

// The reason of a layout's failure ("layout 5: saldo não encontrado") in
// the accountant's words: the bank of the layout's label and what the
// statement lacks.
std::string motivo_do_layout(std::string_view origem, std::string_view falha) {
    const std::string_view banco = origem.substr(0, origem.find(" - "));
    const std::string extrato =
        std::string(banco == "CEF" ? "extrato da " : "extrato do ") + std::string(banco) + ", mas ";
    const std::string_view o_que = falha.substr(falha.find(": ") + 2);
    if (o_que.find("limite de busca") != std::string_view::npos) {
        return extrato + "o seu texto é longo demais para ser conferido";
    }
    if (o_que.starts_with("saldo")) {
        return extrato + "sem a linha do saldo final";
    }
    if (o_que.starts_with("agência")) {
        return extrato + "sem a linha da agência";
    }
    if (o_que.starts_with("número da conta")) {
        return extrato + "sem o número da conta (com o dígito depois do hífen)";
    }
    return extrato + "sem a linha da conta";
}

void exigir_utf8(std::string_view texto) {
    if (!utf8::valido(texto)) {
        throw FalhaReconhecimento("texto não é UTF-8 válido");
    }
}

// reconhecer_extrato on a text known to be UTF-8.
ExtratoReconhecido reconhecer_utf8(std::string_view texto) {
    ExtratoReconhecido r;
    // Why the six layouts left the text out, in the accountant's words;
    // empty when no marker of theirs is in it.
    std::string motivo_dos_seis;
    try {
        const auto [layout, marcador] = escolher_layout(texto);
        try {
            std::optional<InfExtraida> registro = layouts::extrair(layout, texto, marcador);
            if (registro) {
                r.registros.push_back(std::move(*registro));
                const std::size_t extratos = layouts::extratos_no_texto(layout, texto);
                if (extratos > 1) {
                    r.aviso = "traz " + std::to_string(extratos) + " extratos; foi lido o primeiro";
                } else {
                    r.aviso = atuais::aviso_da_prova_do_layout(
                        layouts::tabela()[layout].número, texto, r.registros[0].saldo.value_or(""));
                }
            }
            return r;
        } catch (const FalhaReconhecimento& e) {
            motivo_dos_seis = motivo_do_layout(layouts::tabela()[layout].origem, e.what());
        }
    } catch (const FalhaReconhecimento&) {
    }
    std::optional<std::vector<InfExtraida>> atuais = atuais::reconhecer(texto);
    if (atuais) {
        r.registros = std::move(*atuais);
        return r;
    }
    if (!motivo_dos_seis.empty()) {
        throw FalhaReconhecimento(motivo_dos_seis);
    }
    const std::string_view banco = atuais::banco_citado(texto);
    if (!banco.empty()) {
        throw FalhaReconhecimento("extrato " + std::string(banco) +
                                  ", mas sem o título de um extrato que o Saldora conheça "
                                  "(conta corrente ou fundo de investimento)");
    }
    throw FalhaReconhecimento(
        "não é um extrato da CEF, do BANCO DO BRASIL nem do BANRISUL que o Saldora conheça");
}

}  // namespace

std::optional<InfExtraida> extrair_informação(std::string_view texto) {
    exigir_utf8(texto);
    const auto [layout, marcador] = escolher_layout(texto);
    return layouts::extrair(layout, texto, marcador);
}

ExtratoReconhecido reconhecer_extrato(std::string_view texto) {
    if (!utf8::valido(texto)) {
        throw FalhaReconhecimento("o texto deste PDF não pode ser lido (não é UTF-8 válido)");
    }
    return reconhecer_utf8(texto);
}

ExtratoReconhecido reconhecer_extrato(const utf8::TextoValido& texto) {
    return reconhecer_utf8(texto.vista());
}

}  // namespace saldora::processo
