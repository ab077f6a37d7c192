// Statement recognition: which of the six layouts a statement text is, and
// its account reference and balance.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "processo/reconhecimento/falha_reconhecimento.hpp"
#include "processo/reconhecimento/inf_extraida.hpp"

namespace saldora::processo {

// A record, or nothing when the text is a fund statement of another fund.
// Throws FalhaReconhecimento on failure. `texto` must be valid UTF-8.
std::optional<InfExtraida> extrair_informação(std::string_view texto);

// What one PDF gives the run: its rows (none for a fund statement of another
// fund), and a note for the accountant when the PDF holds more statements
// than its one row shows.
struct ExtratoReconhecido {
    std::vector<InfExtraida> registros;
    std::string aviso;
};

// The six layouts first, exactly as extrair_informação; only a text they
// fail on goes to the recognisers of today's prints (extratos_atuais.hpp),
// which give one row per account. Throws FalhaReconhecimento, with the six
// layouts' reason, when neither recognises the text.
ExtratoReconhecido reconhecer_extrato(std::string_view texto);

}  // namespace saldora::processo
