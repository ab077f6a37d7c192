// The recognisers of today's prints, each in a file of its own, and what
// they share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "processo/reconhecimento/busca/regex_pcre2.hpp"
#include "processo/reconhecimento/inf_extraida.hpp"

namespace saldora::processo::atuais {

// Each: nothing when the text lacks what that print demands, the rows when
// it has it; throws FalhaReconhecimento when a demanded part is missing.
std::optional<std::vector<InfExtraida>> bb_conta_corrente(std::string_view texto);
std::optional<std::vector<InfExtraida>> bb_fundos(std::string_view texto);
std::optional<std::vector<InfExtraida>> banrisul_conta_corrente(std::string_view texto);

// Every match of `padrão` in `texto`, in text order, none overlapping.
std::vector<regex::Casamento> todos(const regex::Padrão& padrão, std::string_view texto);

}  // namespace saldora::processo::atuais
