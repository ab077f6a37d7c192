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

void exigir_utf8(std::string_view texto) {
    if (!utf8::valido(texto)) {
        throw FalhaReconhecimento("texto não é UTF-8 válido");
    }
}

}  // namespace

std::optional<InfExtraida> extrair_informação(std::string_view texto) {
    exigir_utf8(texto);
    const auto [layout, marcador] = escolher_layout(texto);
    return layouts::extrair(layout, texto, marcador);
}

ExtratoReconhecido reconhecer_extrato(std::string_view texto) {
    exigir_utf8(texto);
    ExtratoReconhecido r;
    try {
        const auto [layout, marcador] = escolher_layout(texto);
        std::optional<InfExtraida> registro = layouts::extrair(layout, texto, marcador);
        if (registro) {
            r.registros.push_back(std::move(*registro));
            const std::size_t extratos = layouts::extratos_no_texto(layout, texto);
            if (extratos > 1) {
                r.aviso = "traz " + std::to_string(extratos) + " extratos; foi lido o primeiro";
            }
        }
        return r;
    } catch (const FalhaReconhecimento&) {
        std::optional<std::vector<InfExtraida>> atuais = atuais::reconhecer(texto);
        if (!atuais) {
            throw;
        }
        r.registros = std::move(*atuais);
        return r;
    }
}

}  // namespace saldora::processo
