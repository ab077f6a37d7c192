// Pairing the earlier table rows with the new ones, by bank account.
#include "processo/planilha/transporte.hpp"

#include <map>
#include <utility>

#include "common/texto/texto_utf8.hpp"

namespace saldora::processo {

namespace {

// The longest text a cell of the format holds.
constexpr std::size_t texto_maximo = 32767;

std::string celula(std::size_t coluna, unsigned linha) {
    return std::string(1, static_cast<char>('A' + coluna)) + std::to_string(linha);
}

// Keeps of `linha` the cells that can be carried, and notes each formula
// carried as its value and each cell left behind.
LinhaAnterior só_valores(LinhaAnterior linha, std::vector<std::string>& notas) {
    for (std::size_t c = 0; c < linha.celulas.size(); ++c) {
        std::optional<ValorCelula>& v = linha.celulas[c];
        if (!v) {
            continue;
        }
        const std::string onde = "célula " + celula(c, linha.linha) +
                                 " da planilha anterior (conta \"" + linha.conta + "\")";
        if (v->formula && v->texto.empty()) {
            notas.push_back("Fórmula sem valor calculado na " + onde + ": não foi levada.");
            v.reset();
        } else if (utf8::contar_caracteres(v->texto) > texto_maximo) {
            notas.push_back("Texto longo demais na " + onde + ": não foi levado.");
            v.reset();
        } else if (v->formula) {
            notas.push_back("A fórmula da " + onde +
                            " foi levada como o valor que mostrava, não como fórmula.");
        }
    }
    return linha;
}

}  // namespace

Transporte planejar_transporte(const std::vector<std::string>& contas,
                               const std::vector<LinhaAnterior>& anteriores) {
    Transporte t;
    t.por_linha.resize(contas.size());
    std::map<std::string, std::vector<std::size_t>> novas;
    for (std::size_t i = contas.size(); i-- > 0;) {
        novas[contas[i]].push_back(i);  // last first: back() is the next free row
    }
    for (const LinhaAnterior& anterior : anteriores) {
        auto livres = novas.find(anterior.conta);
        if (livres == novas.end() || livres->second.empty()) {
            t.notas.push_back("A conta \"" + anterior.conta +
                              "\" não está nos extratos desta vez: o que foi preenchido na linha " +
                              std::to_string(anterior.linha) +
                              " da planilha anterior ficou só nela.");
            continue;
        }
        const std::size_t destino = livres->second.back();
        livres->second.pop_back();
        LinhaAnterior levada = só_valores(anterior, t.notas);
        for (const auto& c : levada.celulas) {
            if (c) {
                ++t.linhas;
                t.por_linha[destino] = std::move(levada);
                break;
            }
        }
    }
    return t;
}

}  // namespace saldora::processo
