// The six statement layouts, one table row each: the marker that selects the
// layout, the label put in `origem`, the searches, and how the record is made
// from what they take.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "processo/reconhecimento/inf_extraida.hpp"

namespace saldora::processo::layouts {

// One search: the pattern is `abertura` followed by `resto`. "\s" in it is
// the recognition whitespace set.
//
// A search whose rest opens with a lazy gap that can cover any text (dot-all,
// or a subject without line feeds) has `primeira_decide` set: if the first
// occurrence of its opening leads to no match, no later occurrence can, since
// the gap from the first one could reach any end that a later one reaches. The
// compiled pattern then carries "(*COMMIT)" after the opening, so a search
// that cannot match stops there instead of rescanning the rest of the text
// from every later occurrence. The match found is the same.
struct Busca {
    // The value's failure text, e.g. "saldo não encontrado".
    std::string_view o_que;
    std::string_view abertura;
    std::string_view resto;
    bool ponto_total = false;
    bool primeira_decide = false;
    // The search takes its whole match rather than its first group.
    bool inteira = false;

    std::string texto() const { return std::string(abertura) + std::string(resto); }
};

// The compiled searches of one layout, as its extractor uses them.
class Buscas;

struct Layout {
    int número;
    // A pattern: the first layout whose marker occurs anywhere in the text
    // is the statement's layout.
    std::string_view marcador;
    std::string_view origem;
    // What each statement of the layout prints once: the marker, or the
    // opening or end of the statement where the marker may repeat. A PDF
    // that holds it more than once holds several statements.
    std::string_view por_extrato;
    // `por_extrato` is counted in the whitespace-collapsed text.
    bool por_extrato_colapsado = false;
    // In the order the extractor runs them; each must match.
    std::vector<Busca> buscas;
    // The record from the whole text and the marker text found (trimmed);
    // nothing for a fund statement of another fund. Throws
    // FalhaReconhecimento naming the first search that finds no match.
    std::optional<InfExtraida> (*extrair)(const Buscas& buscas, std::string_view texto,
                                          std::string_view marcador);
};

// The six layouts, in marker search order.
const std::vector<Layout>& tabela();

// How many statements of the layout at `índice` the text holds, by the
// layout's `por_extrato`.
std::size_t extratos_no_texto(std::size_t índice, std::string_view texto);

// The statements of a text of the layout at `índice`, each cut where its
// `por_extrato` stands and read as the layout reads a whole text (layout 6's
// in the collapsed text). A part that lacks the account header (the marker
// repeated in a page header or footer) belongs to the statement before it;
// the first part is a statement of its own either way.
std::vector<std::string> extratos_do_texto(std::size_t índice, std::string_view texto);

// Runs the extractor of the layout at `índice` of the table (its searches
// compiled once, on first use).
std::optional<InfExtraida> extrair(std::size_t índice, std::string_view texto,
                                   std::string_view marcador);

}  // namespace saldora::processo::layouts
