// What recognition takes from one bank statement, and the list of a run.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace saldora::processo {

struct InfExtraida {
    // One of the six fixed bank and account-kind labels, ending in " - ".
    std::string origem;
    // Left out when the layout's rule yields an empty reference.
    std::optional<std::string> conta_referencia;
    // The balance as printed, apostrophes removed; left out when empty.
    std::optional<std::string> saldo;
    // Read from the PDF's page images (OCR), its balance proven through its
    // movements: the workbook's balance cell says so in a comment.
    bool lido_de_imagem = false;
    bool operator==(const InfExtraida&) const = default;
};

// The results of one folder run, in listing order: a record, or nothing for
// a fund statement of another fund.
using DadosTemporarios = std::vector<std::optional<InfExtraida>>;

}  // namespace saldora::processo
