// CEF GovConta as printed today: "GovConta CAIXA" in the heading, the
// account on "Conta Referência:", movements each on a line of its own with
// its mark (C or D) joined to the amount, the opening "Saldo Anterior" and
// the closing "Saldo Atualizado" (or "SALDO FINAL") on dated lines.
#include <algorithm>
#include <string>

#include "processo/reconhecimento/extratos_atuais_interno.hpp"
#include "processo/reconhecimento/normalizacao/normalizacao.hpp"

namespace saldora::processo::atuais {

namespace {

const Impresso govconta{.extrato = "extrato da CEF",
                        .origem = "CEF - CONTA CORRENTE - ",
                        .cabeçalho = "\"Conta Referência:\"",
                        .fechamento = {"SALDO ATUALIZADO", "SALDO FINAL"}};

}  // namespace

std::optional<LinhasProvadas> cef_govconta(const std::vector<std::string>& ls, Prova prova) {
    if (std::none_of(ls.begin(), ls.end(), [](const std::string& l) {
            return l.find("GOVCONTA") != std::string::npos;
        })) {
        return std::nullopt;
    }
    std::vector<Marca> contas;
    for (std::size_t i = 0; i < ls.size(); ++i) {
        std::optional<std::string> conta = normal::após_rótulo(ls[i], "CONTA REFERENCIA");
        if (!conta) {
            conta = normal::após_rótulo(ls[i], "CONTA DE REFERENCIA");
        }
        if (!conta) {
            continue;
        }
        // A label that ends its line has the reference on the next one.
        if (conta->empty() && i + 1 < ls.size()) {
            conta = ls[i + 1];
        }
        if (conta->empty()) {
            faltou(govconta, "sem o número da conta de referência");
        }
        contas.push_back({i, *conta});
    }
    return linhas_provadas(govconta, ls, contas, prova);
}

}  // namespace saldora::processo::atuais
