// The balance proof: a running sum from the opening balance, checked at
// every balance the print gives.
#include "processo/reconhecimento/prova_saldo.hpp"

namespace saldora::processo::prova {

// Walks the steps once in print order, holding the first step's value as the opening and adding
// each signed movement to one sum. A later balance must equal opening plus sum, and the first step
// that breaks this or lacks a sign ends the walk with its reason.
Resultado provar(const std::vector<Passo>& passos) {
    std::optional<normal::Centavos> abertura;
    normal::Centavos movimento = 0;
    std::size_t último_saldo = passos.size();
    for (std::size_t i = 0; i < passos.size(); ++i) {
        if (passos[i].tipo == Passo::Tipo::saldo ||
            (abertura && passos[i].tipo == Passo::Tipo::abertura)) {
            último_saldo = i;
        }
    }
    for (std::size_t i = 0; i < passos.size(); ++i) {
        const Passo& p = passos[i];
        if (!abertura) {
            if (p.tipo != Passo::Tipo::abertura) {
                return {.sem_abertura = true, .motivo = {}};
            }
            abertura = p.valor;
            continue;
        }
        switch (p.tipo) {
            case Passo::Tipo::lançamento:
                movimento += p.valor;
                break;
            case Passo::Tipo::lançamento_sem_sinal:
                return {.motivo = "o lançamento de " + normal::escrever(p.valor) +
                                  " não diz se é crédito ou débito: confira o extrato"};
            // A repeated opening is checked like a balance and does not restart the sum. Neither
            // resets anything, so with an opening of 100, movements of -30 and +5 require 75, and
            // a further -10 requires 65.
            case Passo::Tipo::abertura:
            case Passo::Tipo::saldo:
                if (p.valor != *abertura + movimento) {
                    const bool final = i == último_saldo;
                    return {.motivo =
                                "o saldo " + std::string(final ? "final " : "") +
                                normal::escrever(p.valor) + " não confere com o saldo anterior " +
                                normal::escrever(*abertura) + " e os lançamentos " +
                                (final ? "do período" : "até ele") + " (" +
                                normal::escrever_com_sinal(movimento) + "): confira o extrato"};
                }
                break;
        }
    }
    // Only an empty list gets here without an opening, since any other first step has already
    // returned.
    if (!abertura) {
        return {.sem_abertura = true, .motivo = {}};
    }
    // An opening with no later balance also ends here: provado means that no check failed.
    return {.provado = true, .motivo = {}};
}

}  // namespace saldora::processo::prova
