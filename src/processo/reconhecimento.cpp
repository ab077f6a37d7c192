// Statement recognition: the marker list decides the layout, whose searches
// then take the account reference and the balance.
#include "processo/reconhecimento.hpp"

#include <vector>

#include "common/texto_utf8.hpp"
#include "processo/layouts_extrato.hpp"
#include "processo/regex_pcre2.hpp"
#include "processo/texto_unicode.hpp"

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

}  // namespace

std::optional<InfExtraida> extrair_informação(std::string_view texto) {
    if (!utf8::valido(texto)) {
        throw FalhaReconhecimento("texto não é UTF-8 válido");
    }
    // The list order decides, not the place in the text: the first marker
    // found anywhere selects its layout and the later ones are not searched.
    for (std::size_t i = 0; i < marcadores().size(); ++i) {
        std::optional<regex::Casamento> casamento;
        try {
            casamento = marcadores()[i].buscar(texto);
        } catch (const regex::LimiteBusca&) {
            throw FalhaReconhecimento("marcador não encontrado (limite de busca atingido)");
        }
        if (casamento) {
            return layouts::extrair(i, texto, unicode::aparar(casamento->grupo(0)));
        }
    }
    throw FalhaReconhecimento("nenhum layout reconhecido");
}

}  // namespace saldora::processo
