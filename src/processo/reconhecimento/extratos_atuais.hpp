// Today's prints of BANCO DO BRASIL and BANRISUL, whose headings, banners and
// line breaks the six layouts were not written for. They are tried only on a
// text that the six layouts fail on, and each recogniser demands what only
// today's prints have: their headings and banners as they spell them, case
// included.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "processo/reconhecimento/inf_extraida.hpp"

namespace saldora::processo::atuais {

// One row per account, in order of first appearance, each with the closing
// balance of the account's last statement in the text; nothing when no
// recogniser of today's prints accepts the text. Throws FalhaReconhecimento
// when one accepts it but an account's reference or balance is missing.
// `texto` must be valid UTF-8.
std::optional<std::vector<InfExtraida>> reconhecer(std::string_view texto);

}  // namespace saldora::processo::atuais
