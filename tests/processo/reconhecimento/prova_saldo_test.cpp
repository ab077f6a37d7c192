// The balance proof: the opening balance and the movements chain to every
// balance the print gives, to the cent; what breaks the chain is named
// with its figures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "processo/reconhecimento/prova_saldo.hpp"

namespace p = saldora::processo::prova;

namespace {

using T = p::Passo::Tipo;

// One row of the table. It is an aggregate filled by position, so the field order must match the
// braces of the rows below.
struct Caso {
    std::string nome;
    // Steps in print order, with amounts in whole cents (200000 is 2.000,00). Order matters: a
    // balance or movement ahead of the first opening is left out of the chain.
    std::vector<p::Passo> passos;
    bool provado;
    std::string motivo;  // empty: no reason
    // Last and defaulted, so that only the rows with no opening at all need to write it. Those
    // rows expect provado false and an empty motivo too.
    bool sem_abertura = false;
};

TEST(ProvaSaldo, Tabela) {
    // Each balance must chain, not just the last. In um_dia_que_nao_encadeia the closing agrees
    // (200000 + 50000 - 4000 = 246000), yet the row fails at the first balance, 260000 against
    // 250000. An opening repeated after a page break is checked like a balance, and when it is the
    // last step the reason calls it the final balance. In saldo_final_do_exemplo, 231040 + 31520 -
    // 10000 gives 252560, not 256450.
    const std::vector<Caso> casos = {
        {"encadeia_dia_a_dia",
         {{T::abertura, 200000},
          {T::lançamento, 50000},
          {T::saldo, 250000},
          {T::lançamento, -4000},
          {T::saldo, 246000}},
         true,
         ""},
        {"sem_lancamentos_abertura_igual_ao_fechamento",
         {{T::abertura, 100000}, {T::saldo, 100000}},
         true,
         ""},
        {"sem_lancamentos_fechamento_diferente",
         {{T::abertura, 100000}, {T::saldo, 100001}},
         false,
         "o saldo final 1.000,01 não confere com o saldo anterior 1.000,00 e os lançamentos do "
         "período (+0,00): confira o extrato"},
        {"quebra_de_pagina_repete_a_abertura",
         {{T::abertura, 100000},
          {T::lançamento, 25000},
          {T::abertura, 125000},
          {T::lançamento, -1000},
          {T::saldo, 124000}},
         true,
         ""},
        {"quebra_de_pagina_que_nao_encadeia",
         {{T::abertura, 100000}, {T::lançamento, 25000}, {T::abertura, 120000}, {T::saldo, 120000}},
         false,
         "o saldo 1.200,00 não confere com o saldo anterior 1.000,00 e os lançamentos até ele "
         "(+250,00): confira o extrato"},
        {"um_dia_que_nao_encadeia",
         {{T::abertura, 200000},
          {T::lançamento, 50000},
          {T::saldo, 260000},
          {T::lançamento, -4000},
          {T::saldo, 246000}},
         false,
         "o saldo 2.600,00 não confere com o saldo anterior 2.000,00 e os lançamentos até ele "
         "(+500,00): confira o extrato"},
        {"saldo_final_do_exemplo",
         {{T::abertura, 231040},
          {T::lançamento, 31520},
          {T::lançamento, -10000},
          {T::saldo, 256450}},
         false,
         "o saldo final 2.564,50 não confere com o saldo anterior 2.310,40 e os lançamentos do "
         "período (+215,20): confira o extrato"},
        {"devedor_encadeia",
         {{T::abertura, 12000}, {T::lançamento, -50000}, {T::saldo, -38000}},
         true,
         ""},
        {"um_centavo_a_menos",
         {{T::abertura, 12000}, {T::lançamento, -50000}, {T::saldo, -37999}},
         false,
         "o saldo final 379,99- não confere com o saldo anterior 120,00 e os lançamentos do "
         "período (-500,00): confira o extrato"},
        {"lancamento_sem_sinal",
         {{T::abertura, 100}, {T::lançamento_sem_sinal, 100}, {T::saldo, 200}},
         false,
         "o lançamento de 1,00 não diz se é crédito ou débito: confira o extrato"},
        {"o_que_vem_antes_da_abertura_fica_de_fora",
         {{T::saldo, 999999}, {T::lançamento, 5}, {T::abertura, 100}, {T::saldo, 100}},
         true,
         ""},
        {"abertura_repetida_por_ultimo_e_o_saldo_final",
         {{T::abertura, 100}, {T::lançamento, 5}, {T::abertura, 100}},
         false,
         "o saldo final 1,00 não confere com o saldo anterior 1,00 e os lançamentos do período "
         "(+0,05): confira o extrato"},
        {"sem_abertura", {{T::lançamento, 100}, {T::saldo, 100}}, false, "", true},
        {"nada", {}, false, "", true},
    };
    for (const Caso& c : casos) {
        const p::Resultado r = p::provar(c.passos);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the name
        // tells which row failed.
        EXPECT_EQ(r.provado, c.provado) << c.nome;
        // The whole text is compared, so wording and number format are both fixed here: a negative
        // balance carries its sign behind (379,99-), a movement total in front (-500,00).
        EXPECT_EQ(r.motivo, c.motivo) << c.nome;
        // Tells a print without an opening from a broken chain, since provado is false for both.
        EXPECT_EQ(r.sem_abertura, c.sem_abertura) << c.nome;
    }
}

}  // namespace
