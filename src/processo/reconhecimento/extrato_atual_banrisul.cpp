// BANRISUL's current account as printed today: the header "B A N R I S U L"
// with "AGENCIA:" (with or without the branch's name after a hyphen),
// "CONTA..:" and "NOME...:" on the lines that follow; the banner of the
// movements; day blocks each closing with "SALDO NA DATA"; and a centred
// banner "... EMITIDO AS ..." after each statement. The statement's balance
// is its last "SALDO NA DATA".
#include <algorithm>
#include <string>

#include "processo/reconhecimento/extratos_atuais_interno.hpp"
#include "processo/reconhecimento/normalizacao/normalizacao.hpp"
#include "processo/texto/texto_unicode.hpp"

namespace saldora::processo::atuais {

namespace {

const Impresso banrisul{.extrato = "extrato do BANRISUL",
                        .origem = "BANRISUL - CONTA CORRENTE - ",
                        .cabeçalho =
                            "\"B A N R I S U L\", \"AGENCIA:\", \"CONTA..:\" e "
                            "\"NOME...:\"",
                        .fechamento = {"SALDO NA DATA"}};

}  // namespace

std::optional<LinhasProvadas> banrisul_conta_corrente(const std::vector<std::string>& ls,
                                                      Prova prova) {
    if (std::none_of(ls.begin(), ls.end(), [](const std::string& l) {
            return l.find("MOVIMENTOS DA CONTA CORRENTE") != std::string::npos;
        })) {
        return std::nullopt;
    }
    std::vector<Marca> contas;
    for (std::size_t i = 0; i + 3 < ls.size(); ++i) {
        if (ls[i] != "BANRISUL" || !ls[i + 3].starts_with("NOME")) {
            continue;
        }
        const std::optional<std::string> linha_agência = normal::após_rótulo(ls[i + 1], "AGENCIA");
        const std::optional<std::string> conta = normal::após_rótulo(ls[i + 2], "CONTA");
        if (!linha_agência || !conta) {
            continue;
        }
        // The agency is what "AGENCIA:" holds up to the hyphen before the
        // branch's name, or the whole line without one.
        const std::string agência =
            unicode::aparar(linha_agência->substr(0, linha_agência->find('-')));
        if (agência.empty()) {
            faltou(banrisul, "sem o número da agência");
        }
        if (conta->empty()) {
            faltou(banrisul, "sem o número da conta");
        }
        contas.push_back({i, agência + "/" + *conta});
    }
    return linhas_provadas(banrisul, ls, contas, prova);
}

}  // namespace saldora::processo::atuais
