// The proof of a statement's balance: the opening balance plus the credits
// minus the debits equals each balance the print gives after it, to the
// cent, the closing one last.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "processo/reconhecimento/normalizacao/normalizacao.hpp"

namespace saldora::processo::prova {

// One step of a statement, in the print's order.
struct Passo {
    enum class Tipo {
        // The balance the statement opens with.
        abertura,
        // A credit (positive) or a debit (negative).
        lançamento,
        // A movement whose print says neither credit nor debit.
        lançamento_sem_sinal,
        // A balance printed after the opening (a day's, a running one, the
        // closing one).
        saldo,
    };
    Tipo tipo;
    normal::Centavos valor;
};

// How the proof ended.
struct Resultado {
    // Every balance chained from the opening.
    bool provado = false;
    // The print gives no opening balance, so nothing can be proven.
    bool sem_abertura = false;
    // Why the proof failed, in the accountant's words, with the figures.
    std::string motivo;
    // The movements the proof went through, once proven.
    std::size_t lançamentos = 0;
};

// Proves the steps of one statement, from its first opening balance (the
// steps before it are not the statement's). The last balance is the
// closing one; a statement without movements proves itself when its
// balances equal the opening one. A second opening (a page that repeats
// it) is one more balance to chain.
Resultado provar(const std::vector<Passo>& passos);

}  // namespace saldora::processo::prova
