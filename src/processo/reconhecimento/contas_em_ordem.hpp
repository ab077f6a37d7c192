// The rows of a PDF that holds several statements, one per account: each
// closing balance belongs to the account whose header stands last before it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "processo/reconhecimento/inf_extraida.hpp"

namespace saldora::processo::atuais {

// A value found at byte offset `posição` of the text: an account reference
// where a statement's header names it, or a closing balance.
struct Marca {
    std::size_t posição;
    std::string valor;
};

// One row per account of `contas`, in order of first appearance, with the
// last balance of `saldos` that follows one of its headers. Both lists are in
// text order. Throws FalhaReconhecimento, `extrato` followed by ", mas "
// and what is wrong, for a balance before any header and for an account
// left without a balance.
std::vector<InfExtraida> linhas_por_conta(std::string_view extrato, std::string_view origem,
                                          const std::vector<Marca>& contas,
                                          const std::vector<Marca>& saldos);

}  // namespace saldora::processo::atuais
