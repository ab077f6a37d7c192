// Statement recognition: which of the six layouts a statement text is, and
// its account reference and balance.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/texto/texto_utf8.hpp"
#include "processo/reconhecimento/falha_reconhecimento.hpp"
#include "processo/reconhecimento/inf_extraida.hpp"
#include "processo/reconhecimento/periodo_extrato.hpp"

namespace saldora::processo {

// A record, or nothing when the text is a fund statement of another fund.
// Throws FalhaReconhecimento on failure. `texto` must be valid UTF-8.
std::optional<InfExtraida> extrair_informação(std::string_view texto);

// What one PDF gives the run: its rows (none for a fund statement of another
// fund), and a note for the accountant beside them: the PDF holds more
// statements than its rows show, or the balance of a statement that one of
// the six layouts read does not prove. `períodos[i]`, where there is one, is
// the period of the statement that gave `registros[i]`; it is not part of
// the row.
struct ExtratoReconhecido {
    std::vector<InfExtraida> registros;
    std::string aviso;
    std::vector<std::optional<Período>> períodos = {};

    std::optional<Período> período(std::size_t i) const {
        return i < períodos.size() ? períodos[i] : std::nullopt;
    }
};

// The six layouts first; only a text they fail on goes to the recognisers of
// today's prints (extratos_atuais.hpp), which give one row per account once
// each balance proves. A text of one of the six layouts that holds one
// complete statement (its account header and its balance) gives the record
// of extrair_informação; one that holds several gives a row per account,
// with the balance of its latest statement. Throws FalhaReconhecimento when
// neither gives rows: the bank and what is missing, a balance that does not
// prove with its figures, or a text of no known bank (or one that is not
// UTF-8).
ExtratoReconhecido reconhecer_extrato(std::string_view texto);
// As above, for a text already checked (a reader's, by its protocol).
ExtratoReconhecido reconhecer_extrato(const utf8::TextoValido& texto);

inline constexpr const char* motivo_imagem_sem_prova =
    "lido de uma imagem, mas o saldo não pôde ser conferido com os lançamentos: confira o extrato";

// The text read from a PDF's page images (OCR). Only today's recognisers
// read it, and a statement gives a row only when its balance proves through
// at least one movement, every figure read from the images; its rows come
// marked `lido_de_imagem`. Throws FalhaReconhecimento with
// motivo_imagem_sem_prova when a recogniser takes the text, or the text
// names a bank, but gives no proven rows; nothing when the text is no
// statement of a known bank.
std::optional<ExtratoReconhecido> reconhecer_de_imagem(const utf8::TextoValido& texto);

}  // namespace saldora::processo
