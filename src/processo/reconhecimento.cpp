// Statement recognition: the marker list decides the layout, whose searches
// then take the account reference and the balance.
#include "processo/reconhecimento.hpp"

#include <array>

#include "common/texto_utf8.hpp"
#include "processo/layouts_extrato.hpp"
#include "processo/padroes_extrato.hpp"
#include "processo/regex_pcre2.hpp"
#include "processo/texto_unicode.hpp"

namespace saldora::processo {

namespace {

using regex::Padrão;

// The markers compiled once, in search order.
const std::array<Padrão, 6>& marcadores() {
    static const std::array<Padrão, 6> m = {
        Padrão(padroes::marcadores[0], Padrão::Modo::normal),
        Padrão(padroes::marcadores[1], Padrão::Modo::normal),
        Padrão(padroes::marcadores[2], Padrão::Modo::normal),
        Padrão(padroes::marcadores[3], Padrão::Modo::normal),
        Padrão(padroes::marcadores[4], Padrão::Modo::normal),
        Padrão(padroes::marcadores[5], Padrão::Modo::normal),
    };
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
        if (!casamento) {
            continue;
        }
        switch (i + 1) {
            case 1:
                return layouts::extrair_layout1(texto);
            case 2:
                return layouts::extrair_layout2(texto);
            case 3:
                return layouts::extrair_layout3(texto);
            case 4:
                return layouts::extrair_layout4(texto);
            case 5:
                return layouts::extrair_layout5(texto);
            default:
                return layouts::extrair_layout6(texto, unicode::aparar(casamento->grupo(0)));
        }
    }
    throw FalhaReconhecimento("nenhum layout reconhecido");
}

}  // namespace saldora::processo
