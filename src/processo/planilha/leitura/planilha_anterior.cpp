// Reading the earlier workbook of the folder.
#include "processo/planilha/leitura/planilha_anterior.hpp"

#include <cstddef>

#include "processo/pdf/leitura_arquivo.hpp"
#include "processo/planilha/pacote/marca_planilha.hpp"
#include "processo/planilha/pacote/partes_zip.hpp"

namespace saldora::processo {

namespace {

// Bigger than any workbook of the program, edited or not.
constexpr std::size_t limite_arquivo = std::size_t{16} << 20;

// Keys are (row, column), both counted from 1. An absent cell and a cell of another type both give
// nothing, so a number never passes for a heading or an account.
std::optional<std::string> texto_em(const FolhaLida& folha, unsigned linha, unsigned coluna) {
    const auto c = folha.find({linha, coluna});
    if (c == folha.end() || c->second.tipo != ValorCelula::Tipo::texto) {
        return std::nullopt;
    }
    return c->second.texto;
}

bool é_cabeçalho(const FolhaLida& folha, unsigned linha) {
    for (std::size_t c = 0; c < tabela::colunas; ++c) {
        // An empty optional differs from each heading, so a missing cell fails the row just as a
        // different text does. The match is exact, accents and spacing included.
        if (texto_em(folha, linha, static_cast<unsigned>(c) + 1) != tabela::cabecalhos[c]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::vector<LinhaAnterior>> lancamentos(const FolhaLida& folha) {
    std::optional<unsigned> cabeçalho;
    for (const auto& [lugar, valor] : folha) {
        if (lugar.second == 1 && é_cabeçalho(folha, lugar.first)) {
            cabeçalho = lugar.first;
            break;
        }
    }
    if (!cabeçalho) {
        return std::nullopt;
    }
    std::vector<LinhaAnterior> linhas;
    // Cells are ordered by row and then column: with the headings in row 5, the search for (5, 7)
    // lands past G5, so the headings are not taken for an entry.
    for (auto c = folha.upper_bound({*cabeçalho, tabela::colunas}); c != folha.end(); ++c) {
        const auto [linha, coluna] = c->first;
        if (linhas.empty() || linhas.back().linha != linha) {
            // The account is looked up at the row's first cell, since A and B come before C in the
            // walk. A row without account text is skipped cell by cell.
            const std::optional<std::string> conta =
                texto_em(folha, linha, tabela::coluna_conta + 1);
            if (!conta || conta->empty()) {
                continue;
            }
            linhas.push_back({linha, *conta, {}});
        }
        const ValorCelula& v = c->second;
        // A formula counts as an entry even when its text is empty.
        if (tabela::do_contador(coluna - 1) && (v.formula || !v.texto.empty())) {
            linhas.back().celulas[coluna - 1] = v;
        }
    }
    // A row is added as soon as it has an account, so rows with nothing in the accountant's
    // columns are dropped here.
    std::erase_if(linhas, [](const LinhaAnterior& l) {
        for (const auto& c : l.celulas) {
            if (c) {
                return false;
            }
        }
        return true;
    });
    return linhas;
}

PlanilhaAnterior ler_planilha_anterior(const std::string& caminho) {
    PlanilhaAnterior anterior;
    const LeituraArquivo arquivo = ler_arquivo_regular(caminho, limite_arquivo);
    if (arquivo.falha == LeituraArquivo::Falha::estado) {
        return anterior;  // no earlier file
    }
    // Set before the content is looked at, so that a file too large, unreadable or not a package
    // still counts as edited, with no rows.
    anterior.editada = true;
    PartesPacote partes;
    if (arquivo.falha != LeituraArquivo::Falha::nenhuma ||
        !ler_partes_zip(arquivo.bytes, [&](std::string_view nome, const std::string& conteúdo) {
            partes.emplace_back(std::string(nome), conteúdo);
        })) {
        return anterior;
    }
    if (!alterada(partes)) {
        anterior.editada = false;
        return anterior;
    }
    if (const std::optional<FolhaLida> folha = ler_primeira_folha(partes)) {
        // A changed workbook without the heading row stays marked as edited, but gives no rows.
        anterior.linhas = lancamentos(*folha).value_or(std::vector<LinhaAnterior>{});
    }
    return anterior;
}

}  // namespace saldora::processo
