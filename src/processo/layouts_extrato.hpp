// The searches of each statement layout and the record they compose.
#pragma once

#include <optional>
#include <string_view>

#include "processo/inf_extraida.hpp"

namespace saldora::processo::layouts {

// Each takes the whole statement text (valid UTF-8) and throws
// FalhaReconhecimento naming the first search that finds no match.
InfExtraida extrair_layout1(std::string_view texto);
InfExtraida extrair_layout2(std::string_view texto);
InfExtraida extrair_layout3(std::string_view texto);
InfExtraida extrair_layout4(std::string_view texto);
InfExtraida extrair_layout5(std::string_view texto);

// Layout 6 also takes the found marker text (trimmed); nothing when its fund
// name is another fund's.
std::optional<InfExtraida> extrair_layout6(std::string_view texto, std::string_view marcador);

}  // namespace saldora::processo::layouts
