// The balance proof: a running sum from the opening balance, checked at
// every balance the print gives.
#include "processo/reconhecimento/normalizacao/prova_saldo.hpp"

#include <algorithm>
#include <iterator>

namespace saldora::processo::prova {

Resultado provar(const std::vector<Passo>& passos) {
    // The statement opens at its first opening balance: what the print
    // gives before it (a current balance in the page heading) is not part
    // of the chain.
    const auto início = std::find_if(passos.begin(), passos.end(), [](const Passo& p) {
        return p.tipo == Passo::Tipo::abertura;
    });
    if (início == passos.end()) {
        return {.sem_abertura = true, .motivo = {}};
    }
    const normal::Centavos abertura = início->valor;
    auto último_saldo = passos.end();
    for (auto p = std::next(início); p != passos.end(); ++p) {
        if (p->tipo == Passo::Tipo::saldo || p->tipo == Passo::Tipo::abertura) {
            último_saldo = p;
        }
    }
    normal::Centavos movimento = 0;
    std::size_t lançamentos = 0;
    for (auto p = std::next(início); p != passos.end(); ++p) {
        switch (p->tipo) {
            case Passo::Tipo::lançamento:
                movimento += p->valor;
                ++lançamentos;
                break;
            case Passo::Tipo::lançamento_sem_sinal:
                return {.motivo = "o lançamento de " + normal::escrever(p->valor) +
                                  " não diz se é crédito ou débito: confira o extrato"};
            case Passo::Tipo::abertura:
            case Passo::Tipo::saldo:
                if (p->valor != abertura + movimento) {
                    const bool final = p == último_saldo;
                    return {.motivo =
                                "o saldo " + std::string(final ? "final " : "") +
                                normal::escrever(p->valor) + " não confere com o saldo anterior " +
                                normal::escrever(abertura) + " e os lançamentos " +
                                (final ? "do período" : "até ele") + " (" +
                                normal::escrever_com_sinal(movimento) + "): confira o extrato"};
                }
                break;
        }
    }
    return {.provado = true, .motivo = {}, .lançamentos = lançamentos};
}

}  // namespace saldora::processo::prova
