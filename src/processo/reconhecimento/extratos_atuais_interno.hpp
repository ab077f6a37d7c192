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

// Each: nothing when the folded lines lack the headings of that print, the
// rows when they have them; throws FalhaReconhecimento, naming the bank and
// what is missing, when a part of the print is missing or its balance does
// not prove as `prova` asks.
std::optional<std::vector<InfExtraida>> bb_conta_corrente(const std::vector<std::string>& ls,
                                                          Prova prova);
std::optional<std::vector<InfExtraida>> bb_fundos(const std::vector<std::string>& ls, Prova prova);
std::optional<std::vector<InfExtraida>> banrisul_conta_corrente(const std::vector<std::string>& ls,
                                                                Prova prova);
std::optional<std::vector<InfExtraida>> cef_govconta(const std::vector<std::string>& ls,
                                                     Prova prova);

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
std::vector<InfExtraida> linhas_provadas(const Impresso& impresso,
                                         const std::vector<std::string>& ls,
                                         const std::vector<Marca>& cabeçalhos, Prova prova);

}  // namespace saldora::processo::atuais
