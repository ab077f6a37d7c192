// The declaration table's columns and headings, which the writer writes and
// the reader of an earlier workbook looks for.
#pragma once

#include <array>
#include <cstddef>

namespace saldora::processo::tabela {

constexpr std::size_t colunas = 7;       // A to G
constexpr std::size_t coluna_conta = 2;  // C
constexpr std::size_t coluna_saldo = 4;  // E

constexpr std::array<const char*, colunas> cabecalhos = {
    "Cód. Conta Contábil", "Descrição da Conta Contábil",    "Conta Bancária Associada",
    "Saldo Contábil - R$", "Saldo no Extrato Bancário - R$", "Diferença - R$",
    "Observação",
};

// The columns the accountant fills: A, B, D, F and G.
constexpr bool do_contador(std::size_t coluna) {
    return coluna != coluna_conta && coluna != coluna_saldo;
}

}  // namespace saldora::processo::tabela
