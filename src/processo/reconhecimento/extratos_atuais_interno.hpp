// The recognisers of today's prints, each in a file of its own, and what
// they share: the folded lines, the statements between account headers,
// and the proof of each statement's balance.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "processo/reconhecimento/contas_em_ordem.hpp"
#include "processo/reconhecimento/extratos_atuais.hpp"
#include "processo/reconhecimento/inf_extraida.hpp"

namespace saldora::processo::atuais {

// One statement of a print that closes with a balance: its lines [início,
// fim) of the folded lines, and its account.
struct ExtratoDoImpresso {
    std::size_t início;
    std::size_t fim;
    std::string conta;
};

// The rows of a print, and the statements that closed with a balance, in
// text order.
struct LinhasProvadas {
    std::vector<InfExtraida> registros;
    std::vector<ExtratoDoImpresso> extratos;
};

// Each: nothing when the folded lines lack the headings of that print, the
// rows when they have them; throws FalhaReconhecimento, naming the bank and
// what is missing, when a part of the print is missing or its balance does
// not prove as `prova` asks.
std::optional<LinhasProvadas> bb_conta_corrente(const std::vector<std::string>& ls, Prova prova);
std::optional<LinhasProvadas> bb_fundos(const std::vector<std::string>& ls, Prova prova);
std::optional<LinhasProvadas> banrisul_conta_corrente(const std::vector<std::string>& ls,
                                                      Prova prova);
std::optional<LinhasProvadas> cef_govconta(const std::vector<std::string>& ls, Prova prova);

// How one print closes its statements and names its bank.
struct Impresso {
    // "extrato do BANCO DO BRASIL": the start of every reason.
    std::string_view extrato;
    std::string_view origem;
    // The lines of a statement's header as the accountant sees them.
    std::string_view cabeçalho;
    // The labels (folded) of the balance a statement closes with; the last
    // one in a statement gives its row.
    std::vector<std::string_view> fechamento;
    // The print lists movements, whose sum must prove the balance.
    bool provar = true;
};

// Throws FalhaReconhecimento: `impresso.extrato`, ", mas ", `falta`.
[[noreturn]] void faltou(const Impresso& impresso, std::string_view falta);

// The rows of a print from its account headers (line index and reference,
// in line order): each statement runs from its header to the next one (a
// header that repeats the account without an opening balance, as a new
// page prints it, goes on with the same statement), closes with its last
// balance of `impresso.fechamento`, and proves it as `prova` asks.
LinhasProvadas linhas_provadas(const Impresso& impresso, const std::vector<std::string>& ls,
                               const std::vector<Marca>& cabeçalhos, Prova prova);

}  // namespace saldora::processo::atuais
