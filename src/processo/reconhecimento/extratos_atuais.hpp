// Today's prints of BANCO DO BRASIL, BANRISUL and CEF, whose headings,
// banners and line breaks the six layouts were not written for. They are
// tried only on a text that the six layouts fail on; every line goes
// through one normalising layer first (normalizacao.hpp), and the balance
// of every print that lists movements is proven before it gives a row.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "processo/reconhecimento/inf_extraida.hpp"
#include "processo/reconhecimento/periodo_extrato.hpp"

namespace saldora::processo::atuais {

// How much a statement must prove before it gives a row.
enum class Prova {
    // What each print can: the balance chained through its movements where
    // it lists them, none for a print without movements (BB's funds).
    do_impresso,
    // Every statement chained through at least one movement: for a text read
    // from page images, where nothing else vouches for the figures.
    com_lançamentos,
};

// The rows of a print of today, one per account, and for each the periods
// of that account's statements in text order (of those that print one).
struct ContasAtuais {
    std::vector<InfExtraida> registros;
    std::vector<std::vector<Período>> períodos;
};

// One row per account, in order of first appearance, each with the closing
// balance of the account's last statement in the text; nothing when no
// recogniser of today's prints accepts the text. Throws FalhaReconhecimento,
// with a reason for the accountant, when one accepts it but a part is
// missing or a balance does not prove as `prova` asks. `texto` must be
// valid UTF-8.
std::optional<ContasAtuais> reconhecer(std::string_view texto, Prova prova = Prova::do_impresso);

// The bank that a text names, as a reason names it ("do BANCO DO BRASIL",
// "do BANRISUL", "da CEF"); empty when it names none.
std::string_view banco_citado(std::string_view texto);

// The proof of a statement that layout `número` of the six (1, 3 or 5, the
// ones that list movements) read, as a notice beside its row: a balance
// that does not chain, or a closing balance that the row (`saldo_da_linha`)
// does not show as that amount (a debit without its sign). Empty when it proves, when the
// text gives no opening balance, and for the other layouts.
std::string aviso_da_prova_do_layout(int número, std::string_view texto,
                                     std::string_view saldo_da_linha);

}  // namespace saldora::processo::atuais
