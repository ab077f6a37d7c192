// One row per account from the headers and closing balances of a text.
#include "processo/reconhecimento/contas_em_ordem.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "processo/reconhecimento/falha_reconhecimento.hpp"

namespace saldora::processo::atuais {

// Opens one row per distinct reference, then pairs balances with headers in a single forward pass,
// a later balance replacing an earlier one. With headers A at 10, B at 50 and A at 90, and
// balances at 30, 70 and 120, A ends with the balance at 120 and B with the one at 70.
std::vector<InfExtraida> linhas_por_conta(std::string_view extrato, std::string_view origem,
                                          const std::vector<Marca>& contas,
                                          const std::vector<Marca>& saldos) {
    const auto falhar = [&](std::string_view motivo) {
        throw FalhaReconhecimento(std::string(extrato) + ", mas " + std::string(motivo));
    };
    // The pass below dereferences the first header, so there must be one.
    if (contas.empty()) {
        falhar("sem o cabeçalho da conta");
    }
    // (reference, balance) in order of first appearance.
    std::vector<std::pair<std::string, std::optional<std::string>>> linhas;
    for (const Marca& conta : contas) {
        if (std::none_of(linhas.begin(), linhas.end(),
                         [&](const auto& l) { return l.first == conta.valor; })) {
            linhas.emplace_back(conta.valor, std::nullopt);
        }
    }
    auto conta = contas.begin();
    for (const Marca& saldo : saldos) {
        if (saldo.posição < conta->posição) {
            falhar("com uma linha de saldo antes do cabeçalho da primeira conta");
        }
        // Moves to the last header before this balance and never back, which is why both lists
        // must be in text order.
        while (std::next(conta) != contas.end() && std::next(conta)->posição < saldo.posição) {
            ++conta;
        }
        // Always found: each header's reference was given a row above.
        const auto linha = std::find_if(linhas.begin(), linhas.end(),
                                        [&](const auto& l) { return l.first == conta->valor; });
        linha->second = saldo.valor;
    }
    std::vector<InfExtraida> registros;
    for (auto& [referência, saldo] : linhas) {
        if (!saldo) {
            falhar("sem a linha do saldo final da conta " + referência);
        }
        // Drops the apostrophes, so 1'234,56 is stored as 1234,56.
        std::erase(*saldo, '\'');
        registros.push_back(InfExtraida{std::string(origem), referência, std::move(*saldo)});
    }
    return registros;
}

}  // namespace saldora::processo::atuais
