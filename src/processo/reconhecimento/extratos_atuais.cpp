// Today's prints: the first recogniser that finds its print's headings in
// the text gives the rows.
#include "processo/reconhecimento/extratos_atuais.hpp"

#include "processo/reconhecimento/extratos_atuais_interno.hpp"
#include "processo/reconhecimento/falha_reconhecimento.hpp"

namespace saldora::processo::atuais {

std::vector<regex::Casamento> todos(const regex::Padrão& padrão, std::string_view texto) {
    std::vector<regex::Casamento> casamentos;
    std::size_t de = 0;
    while (de <= texto.size()) {
        std::optional<regex::Casamento> c = padrão.buscar(texto, de);
        if (!c) {
            break;
        }
        // No pattern of these prints matches empty text; a step past an
        // empty match keeps the loop finite all the same.
        de = c->fim() > c->início() ? c->fim() : c->fim() + 1;
        while (de < texto.size() && (static_cast<unsigned char>(texto[de]) & 0xC0) == 0x80) {
            ++de;
        }
        casamentos.push_back(std::move(*c));
    }
    return casamentos;
}

std::optional<std::vector<InfExtraida>> reconhecer(std::string_view texto) {
    try {
        for (const auto reconhecedor : {bb_conta_corrente, bb_fundos, banrisul_conta_corrente}) {
            if (std::optional<std::vector<InfExtraida>> linhas = reconhecedor(texto)) {
                return linhas;
            }
        }
    } catch (const regex::LimiteBusca&) {
        throw FalhaReconhecimento("extrato atual: limite de busca atingido");
    }
    return std::nullopt;
}

}  // namespace saldora::processo::atuais
