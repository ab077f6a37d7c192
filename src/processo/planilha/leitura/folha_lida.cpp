// Reads the first sheet of a workbook package: the package's relationships
// lead from the workbook to its first sheet, its shared texts and its styles.
#include "processo/planilha/leitura/folha_lida.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include "processo/planilha/leitura/xml_simples.hpp"

namespace saldora::processo {

namespace {

using xml::Leitor;
using Evento = xml::Leitor::Evento;

// Cells further right are still parsed and their references checked, but ler_folha drops them
// without working out their values.
constexpr unsigned colunas_lidas = 7;
// The row limit of the .xlsx format, 2^20. It bounds both a row's own number and the row in a cell
// reference.
constexpr unsigned ultima_linha = 1048576;

// Names are compared byte for byte, case included. The pointer leads into `partes` and is good
// only while that lives; null means there is no such part.
const std::string* parte(const PartesPacote& partes, std::string_view nome) {
    for (const auto& [n, conteúdo] : partes) {
        if (n == nome) {
            return &conteúdo;
        }
    }
    return nullptr;
}

// Keeps the final slash, so a name can be appended directly: "xl/workbook.xml" gives "xl/", and a
// name without a slash gives "".
std::string pasta_de(const std::string& caminho) {
    const std::size_t barra = caminho.rfind('/');
    return barra == std::string::npos ? std::string() : caminho.substr(0, barra + 1);
}

// A relationship's target as a part name: from the package's root when it
// starts with a slash, otherwise beside the part `de`.
std::string alvo(const std::string& de, const std::string& destino) {
    // With `de` as "xl/workbook.xml", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml",
    // while "/xl/styles.xml" becomes "xl/styles.xml".
    return destino.starts_with('/') ? destino.substr(1) : pasta_de(de) + destino;
}

// The relationships of part `de` (its "_rels/NOME.rels"): by type, the first
// target of each type, and by id, every target.
struct Relacoes {
    std::map<std::string, std::string> por_id;
    // Keyed by the last segment of the type's URI, such as "styles".
    std::map<std::string, std::string> por_tipo;
};

Relacoes relacoes(const PartesPacote& partes, const std::string& de) {
    const std::size_t barra = de.rfind('/');
    // "xl/workbook.xml" leads to "xl/_rels/workbook.xml.rels"; the empty name stands for the
    // package itself and leads to "_rels/.rels".
    const std::string nome = barra == std::string::npos ? "_rels/" + de + ".rels"
                                                        : de.substr(0, barra + 1) + "_rels/" +
                                                              de.substr(barra + 1) + ".rels";
    Relacoes r;
    const std::string* texto = parte(partes, nome);
    // A part without relationships is no error here: the caller finds its lookup empty and decides
    // what that means.
    if (texto == nullptr) {
        return r;
    }
    Leitor leitor(*texto);
    for (Evento e = leitor.proximo(); e != Evento::fim; e = leitor.proximo()) {
        if (e != Evento::abre || leitor.nome() != "Relationship") {
            continue;
        }
        const auto id = leitor.atributo("Id");
        const auto tipo = leitor.atributo("Type");
        const auto destino = leitor.atributo("Target");
        // An external target is not a part of the package, so it must not be turned into a part
        // name.
        if (!id || !tipo || !destino || leitor.atributo("TargetMode") == "External") {
            continue;
        }
        const std::string caminho = alvo(de, *destino);
        // emplace leaves an existing key alone, so the first of two equal ids or types wins.
        r.por_id.emplace(*id, caminho);
        // Only the end of the type is kept, because the strict and the transitional variants of
        // the format use different URIs that end in the same word.
        const std::size_t fim_tipo = tipo->rfind('/');
        r.por_tipo.emplace(fim_tipo == std::string::npos ? *tipo : tipo->substr(fim_tipo + 1),
                           caminho);
    }
    return r;
}

std::optional<unsigned> inteiro(const std::optional<std::string>& texto) {
    unsigned n = 0;
    if (!texto || texto->empty()) {
        return std::nullopt;
    }
    // The whole text must be digits: "12a", " 12", "-1" and a value too large for unsigned all
    // give nothing instead of a partial number.
    const auto [p, erro] = std::from_chars(texto->data(), texto->data() + texto->size(), n);
    if (erro != std::errc() || p != texto->data() + texto->size()) {
        return std::nullopt;
    }
    return n;
}

// The texts of a run-carrying element (a shared text, an inline text): its
// <t> elements outside the phonetic runs, one after the other. The reader
// stands on the element's opening; returns at its closing.
std::string texto_com_partes(Leitor& leitor) {
    // The comparisons count on the depth including an element at its opening and no longer at its
    // closing: one opened at depth 3 closes with the reader at 2, hence the "+ 1" throughout.
    const std::size_t nivel = leitor.profundidade();
    std::string texto;
    // These two hold the depth at which the open <t> or <rPh> began, 0 meaning outside one, so
    // only the closing of that same element ends it.
    std::size_t em_t = 0;
    std::size_t em_fonetica = 0;
    for (;;) {
        const Evento e = leitor.proximo();
        if (e == Evento::abre) {
            if (leitor.nome() == "t" && em_t == 0) {
                em_t = leitor.profundidade();
            } else if (leitor.nome() == "rPh" && em_fonetica == 0) {
                em_fonetica = leitor.profundidade();
            }
        } else if (e == Evento::fecha) {
            if (leitor.profundidade() + 1 == em_t) {
                em_t = 0;
            } else if (leitor.profundidade() + 1 == em_fonetica) {
                em_fonetica = 0;
            }
            if (leitor.profundidade() + 1 == nivel) {
                return texto;
            }
        } else if (e == Evento::texto && em_t != 0 && em_fonetica == 0) {
            texto += leitor.texto();
        } else if (e == Evento::fim) {
            throw xml::ErroXml("texto sem fim");
        }
    }
}

std::vector<std::string> textos_compartilhados(const std::string* parte_textos) {
    std::vector<std::string> textos;
    if (parte_textos == nullptr) {
        return textos;
    }
    Leitor leitor(*parte_textos);
    for (Evento e = leitor.proximo(); e != Evento::fim; e = leitor.proximo()) {
        if (e == Evento::abre && leitor.nome() == "si") {
            // Each <si> adds one entry, even an empty one, since cells refer to these texts by
            // position.
            textos.push_back(texto_com_partes(leitor));
        }
    }
    return textos;
}

// The number format of each cell style, by the style's index.
struct FormatoNumero {
    // Counts only while `código` is empty; a format of the workbook's own leaves it at 0.
    int embutido = 0;
    std::string código;
};

std::vector<FormatoNumero> formatos_de_estilo(const std::string* parte_estilos) {
    std::vector<FormatoNumero> formatos;
    if (parte_estilos == nullptr) {
        return formatos;
    }
    std::map<unsigned, std::string> códigos;
    // The ids are gathered first and resolved after the whole part is read, so the result does not
    // depend on whether the format codes come before or after the styles.
    std::vector<unsigned> ids;
    // <xf> also occurs under cellStyleXfs, which a cell's style index does not count; taking those
    // in would shift every index.
    bool em_estilos_de_celula = false;
    Leitor leitor(*parte_estilos);
    for (Evento e = leitor.proximo(); e != Evento::fim; e = leitor.proximo()) {
        if (e == Evento::abre && leitor.nome() == "numFmt") {
            const auto id = inteiro(leitor.atributo("numFmtId"));
            const auto código = leitor.atributo("formatCode");
            if (id && código) {
                códigos[*id] = *código;
            }
        } else if (leitor.nome() == "cellXfs") {
            em_estilos_de_celula = e == Evento::abre;
        } else if (e == Evento::abre && em_estilos_de_celula && leitor.nome() == "xf") {
            // A missing or unreadable id becomes 0, the general format, rather than being skipped,
            // so that positions still match the cells' style indices.
            ids.push_back(inteiro(leitor.atributo("numFmtId")).value_or(0));
        }
    }
    for (const unsigned id : ids) {
        const auto próprio = códigos.find(id);
        // A code the workbook defines wins, even for an id in the built-in range.
        if (próprio != códigos.end()) {
            formatos.push_back({0, próprio->second});
        } else {
            // Ids from 164 up are the workbook's own; one without a code has nothing to show, so
            // it falls back to general.
            formatos.push_back({id < 164 ? static_cast<int>(id) : 0, {}});
        }
    }
    return formatos;
}

// "C12" as row 12, column 3; nothing when it is not a cell reference.
std::optional<std::pair<unsigned, unsigned>> referencia(const std::string& r) {
    std::size_t i = 0;
    unsigned coluna = 0;
    // Letters are digits in base 26 with A as 1: "AA7" gives 1 * 26 + 1 = 27. At most three are
    // taken, so the sum cannot overflow; a fourth is left for inteiro, which refuses it, as it
    // does "$" or a lower-case letter.
    while (i < r.size() && r[i] >= 'A' && r[i] <= 'Z' && i < 3) {
        coluna = coluna * 26 + static_cast<unsigned>(r[i] - 'A' + 1);
        ++i;
    }
    const auto linha = inteiro(r.substr(i));
    if (coluna == 0 || !linha || *linha == 0 || *linha > ultima_linha) {
        return std::nullopt;
    }
    return std::pair{*linha, coluna};
}

// One <c> element's content.
struct CelulaBruta {
    std::string tipo = "n";
    std::optional<unsigned> estilo;
    std::optional<std::string> valor;    // <v>
    std::optional<std::string> inline_;  // <is>
    bool formula = false;
};

// Gives nothing for a cell with neither value nor formula, such as one that is only styled. Throws
// ErroXml on a value that contradicts its type, which makes the whole sheet unreadable.
std::optional<ValorCelula> valor_da_celula(const CelulaBruta& c,
                                           const std::vector<std::string>& compartilhados,
                                           const std::vector<FormatoNumero>& formatos) {
    ValorCelula v;
    v.formula = c.formula;
    if (c.tipo == "inlineStr") {
        v.texto = c.inline_.value_or("");
    } else if (!c.valor) {
        // A formula without a stored result is kept as empty text with `formula` set, so it can be
        // told from an empty cell.
        if (!c.formula) {
            return std::nullopt;
        }
    } else if (c.tipo == "s") {
        // The value is a position in the shared texts, counted from 0.
        const auto índice = inteiro(c.valor);
        if (!índice || *índice >= compartilhados.size()) {
            throw xml::ErroXml("texto compartilhado inexistente");
        }
        v.texto = compartilhados[*índice];
    } else if (c.tipo == "n" || c.tipo == "b") {
        v.texto = *c.valor;
        // from_chars takes a full stop as decimal mark whatever the locale. It also accepts "inf"
        // and "nan", hence the isfinite check; an empty value fails too.
        const auto [p, erro] =
            std::from_chars(v.texto.data(), v.texto.data() + v.texto.size(), v.numero);
        if (erro != std::errc() || p != v.texto.data() + v.texto.size() ||
            !std::isfinite(v.numero)) {
            throw xml::ErroXml("número inválido");
        }
        v.tipo = c.tipo == "b" ? ValorCelula::Tipo::booleano : ValorCelula::Tipo::numero;
    } else {
        v.texto = *c.valor;  // "str", "e" (an error's text), "d" (a date as text)
    }
    // Without a style, or with an index past the end, the number keeps the general format.
    if (v.tipo == ValorCelula::Tipo::numero && c.estilo && *c.estilo < formatos.size()) {
        v.formato_embutido = formatos[*c.estilo].embutido;
        v.formato = formatos[*c.estilo].código;
    }
    return v;
}

FolhaLida ler_folha(const std::string& texto, const std::vector<std::string>& compartilhados,
                    const std::vector<FormatoNumero>& formatos) {
    FolhaLida folha;
    Leitor leitor(texto);
    unsigned linha = 0;
    unsigned coluna = 0;
    for (Evento e = leitor.proximo(); e != Evento::fim; e = leitor.proximo()) {
        if (e != Evento::abre) {
            continue;
        }
        if (leitor.nome() == "row") {
            const auto r = inteiro(leitor.atributo("r"));
            // A row without a number follows the one before: after row 5 it is 6. The limit check
            // below also keeps this sum from overflowing.
            linha = r ? *r : linha + 1;
            coluna = 0;
            if (linha == 0 || linha > ultima_linha) {
                throw xml::ErroXml("linha inválida");
            }
            // The row's cells are not read here; they arrive as the next events of this same loop,
            // with `linha` already set.
            continue;
        }
        if (leitor.nome() != "c") {
            continue;
        }
        const std::size_t nivel = leitor.profundidade();
        CelulaBruta c;
        if (const auto r = leitor.atributo("r")) {
            const auto lugar = referencia(*r);
            // The row is stated twice, and a disagreement is refused rather than guessed at. A
            // referenced cell before any row fails here too, as `linha` is still 0.
            if (!lugar || lugar->first != linha) {
                throw xml::ErroXml("referência de célula inválida");
            }
            coluna = lugar->second;
        } else {
            // A cell without a reference stands right of the previous one: after C5 it is column
            // 4.
            ++coluna;
        }
        c.tipo = leitor.atributo("t").value_or("n");
        c.estilo = inteiro(leitor.atributo("s"));
        // Reads up to the closing of this <c>. The inner readers stop at the closing of their own
        // element, so the depth is right again when the loop goes on.
        for (Evento f = leitor.proximo();
             !(f == Evento::fecha && leitor.profundidade() + 1 == nivel); f = leitor.proximo()) {
            if (f == Evento::fim) {
                throw xml::ErroXml("célula sem fim");
            }
            if (f != Evento::abre) {
                continue;
            }
            if (leitor.nome() == "f") {
                c.formula = true;
            } else if (leitor.nome() == "is") {
                c.inline_ = texto_com_partes(leitor);
            } else if (leitor.nome() == "v") {
                std::string v;
                // The text may come in several pieces. An element inside <v>, or the end of the
                // part, throws, so the first closing met is that of <v> itself.
                for (Evento g = leitor.proximo(); g != Evento::fecha; g = leitor.proximo()) {
                    if (g != Evento::texto) {
                        throw xml::ErroXml("valor inválido");
                    }
                    v += leitor.texto();
                }
                c.valor = std::move(v);
            }
        }
        // Values are worked out only for the columns kept, so a bad number in column H does not
        // spoil the sheet. Of two cells in the same place the later one stays.
        if (coluna <= colunas_lidas && linha > 0) {
            if (auto v = valor_da_celula(c, compartilhados, formatos)) {
                folha[{linha, coluna}] = std::move(*v);
            }
        }
    }
    return folha;
}

}  // namespace

// Follows the package's relationships to the workbook, the workbook's to the sheet, texts and
// styles, and hands all three to ler_folha. The result is all or nothing: a sheet that fails
// halfway yields no cells.
std::optional<FolhaLida> ler_primeira_folha(const PartesPacote& partes) {
    try {
        const Relacoes pacote = relacoes(partes, "");
        const auto principal = pacote.por_tipo.find("officeDocument");
        if (principal == pacote.por_tipo.end()) {
            return std::nullopt;
        }
        const std::string& livro = principal->second;
        const std::string* texto_livro = parte(partes, livro);
        if (texto_livro == nullptr) {
            return std::nullopt;
        }
        std::optional<std::string> primeira;
        Leitor leitor(*texto_livro);
        // The order of the <sheet> elements decides, not the part names. Reading goes on to the
        // end after the sheet is found, so that a malformed remainder is still noticed.
        for (Evento e = leitor.proximo(); e != Evento::fim; e = leitor.proximo()) {
            if (e == Evento::abre && leitor.nome() == "sheet" && !primeira) {
                primeira = leitor.atributo("id");
            }
        }
        const Relacoes do_livro = relacoes(partes, livro);
        const auto folha = primeira ? do_livro.por_id.find(*primeira) : do_livro.por_id.end();
        if (folha == do_livro.por_id.end()) {
            return std::nullopt;
        }
        const std::string* texto_folha = parte(partes, folha->second);
        if (texto_folha == nullptr) {
            return std::nullopt;
        }
        // Both parts are optional. Without styles, numbers keep the general format; without shared
        // texts, only a cell that refers to one fails.
        const auto textos = do_livro.por_tipo.find("sharedStrings");
        const auto estilos = do_livro.por_tipo.find("styles");
        return ler_folha(
            *texto_folha,
            textos_compartilhados(
                textos == do_livro.por_tipo.end() ? nullptr : parte(partes, textos->second)),
            formatos_de_estilo(
                estilos == do_livro.por_tipo.end() ? nullptr : parte(partes, estilos->second)));
    } catch (const xml::ErroXml&) {
        return std::nullopt;
    }
}

}  // namespace saldora::processo
