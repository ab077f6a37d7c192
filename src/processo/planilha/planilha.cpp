// The declaration workbook "conciliação.xlsx": a heading, the declaration
// text, the title and one table row per recognised statement (bank account in
// C, balance in E). The workbook is built in memory and reaches the folder in
// one step at the end, through a provisional file renamed over the old one;
// an old one somebody changed is kept beside it, and what the accountant
// wrote into its table rows is carried into the new rows of the same
// accounts. The page prints A4 landscape, one page wide.
#include "processo/planilha/planilha.hpp"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "common/texto/caminho_utf8.hpp"
#include "common/texto/texto_utf8.hpp"
#include "processo/planilha/formato/numeros_formato_arquivo.hpp"
#include "processo/planilha/formato/titulo_planilha.hpp"
#include "processo/planilha/leitura/planilha_anterior.hpp"
#include "processo/planilha/leitura/tabela_planilha.hpp"
#include "processo/planilha/pacote/marca_planilha.hpp"
#include "processo/planilha/pacote/verificacao_pacote.hpp"
#include "processo/planilha/pasta_trabalho.hpp"
#include "processo/planilha/planilha_interna.hpp"
#include "processo/planilha/substituicao/substituicao_arquivo.hpp"
#include "processo/planilha/transporte.hpp"

namespace saldora::processo {

namespace {

constexpr lxw_col_t colunas = tabela::colunas;
constexpr lxw_row_t linha_cabeçalho = 4;  // row 5, counted from 0
constexpr lxw_col_t coluna_conta = tabela::coluna_conta;
constexpr lxw_col_t coluna_saldo = tabela::coluna_saldo;

// Escapes keep the degree sign U+00B0 apart from the look-alike ordinal
// indicator U+00BA.
constexpr const char* declaracao =
    "Declaramos para fins de cumprimento do art. 2\u00B0, inciso IV, al\u00EDnea 'e' da "
    "Resolu\u00E7\u00E3o n\u00B0 1.134/2020, deste tribunal de contas, que as "
    "Concilia\u00E7\u00F5es Bancarias est\u00E3o sendo realizadas mensalmente, demonstrando a "
    "transpar\u00EAncia dos registros financeiros e cont\u00E1beis.";

// The balance cell of a row read from a PDF's page images.
constexpr const char* comentario_imagem =
    "Saldo lido de uma imagem (PDF digitalizado): ele confere com os lançamentos lidos, mas "
    "confira-o no extrato.";

constexpr std::array<double, colunas> larguras = {8, 13, 20, 10, 10, 10, 15};

// Paper size 9 of the format: A4.
constexpr std::uint8_t papel_a4 = 9;

// One table row, A to G: the texts its height counts (empty where a cell
// holds no text) and the cells that hold a value.
struct LinhaTabela {
    std::array<std::string, colunas> textos;
    std::array<bool, colunas> preenchida{};
};

// The five cell formats of the sheet; the workbook owns them.
struct Formatos {
    lxw_format* a1;      // heading: centred both ways, bold, no wrap
    lxw_format* a4;      // title: red, wrapped
    lxw_format* texto;   // the rest of rows 1 to 4
    lxw_format* tabela;  // bordered table cells
    lxw_format* saldo;   // bordered and right-aligned: the balances
    // Bordered table cells with a number format of a carried number, by the
    // format's built-in index and code.
    std::map<std::pair<int, std::string>, lxw_format*> numeros;
};

void verifica(lxw_error erro) {
    if (erro != LXW_NO_ERROR) {
        throw ErroPlanilha(lxw_strerror(erro));
    }
}

lxw_format* novo_formato(lxw_workbook* pasta) {
    lxw_format* f = workbook_add_format(pasta);
    if (f == nullptr) {
        throw ErroPlanilha(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
    }
    format_set_font_size(f, 10);
    format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    return f;
}

Formatos cria_formatos(lxw_workbook* pasta) {
    Formatos f{};
    f.a1 = novo_formato(pasta);
    format_set_align(f.a1, LXW_ALIGN_CENTER);
    format_set_bold(f.a1);

    f.a4 = novo_formato(pasta);
    format_set_text_wrap(f.a4);
    format_set_font_color(f.a4, 0xFF0000);

    f.texto = novo_formato(pasta);
    format_set_text_wrap(f.texto);

    f.tabela = novo_formato(pasta);
    format_set_text_wrap(f.tabela);
    format_set_border(f.tabela, LXW_BORDER_THIN);

    f.saldo = novo_formato(pasta);
    format_set_text_wrap(f.saldo);
    format_set_border(f.saldo, LXW_BORDER_THIN);
    format_set_align(f.saldo, LXW_ALIGN_RIGHT);
    return f;
}

// Writes a text value. The writer copies the bytes as they are into the XML,
// so text that is not UTF-8, or that a NUL would cut short, is refused here.
void escreve(lxw_worksheet* folha, lxw_row_t linha, lxw_col_t coluna, const std::string& texto,
             lxw_format* formato) {
    if (!saldora::utf8::valido(texto) || texto.find('\0') != std::string::npos) {
        throw ErroPlanilha("Texto inválido (não é UTF-8) na célula " +
                           std::string(1, static_cast<char>('A' + coluna)) +
                           std::to_string(linha + 1) + ".");
    }
    verifica(worksheet_write_string(folha, linha, coluna, texto.c_str(), formato));
}

// The table row of one record; the first missing field, in reading order,
// stops the whole workbook.
LinhaTabela linha_do_registro(const InfExtraida& registro) {
    if (!registro.conta_referencia) {
        throw ErroPlanilha("'conta_referencia'");
    }
    if (!registro.saldo) {
        throw ErroPlanilha("'saldo'");
    }
    LinhaTabela linha;
    linha.textos[coluna_conta] = registro.origem + *registro.conta_referencia;
    linha.textos[coluna_saldo] = *registro.saldo;
    linha.preenchida[coluna_conta] = true;
    linha.preenchida[coluna_saldo] = !linha.textos[coluna_saldo].empty();
    return linha;
}

// The column C of every record, in order: the table rows' bank accounts.
std::vector<std::string> contas_dos_registros(const DadosTemporarios& dados) {
    std::vector<std::string> contas;
    for (const std::optional<InfExtraida>& item : dados) {
        if (item) {
            contas.push_back(linha_do_registro(*item).textos[coluna_conta]);
        }
    }
    return contas;
}

// 15 points for every full ten characters of the row's longest text.
double altura_linha(const LinhaTabela& linha) {
    std::size_t maior = 0;
    for (const std::string& texto : linha.textos) {
        maior = std::max(maior, saldora::utf8::contar_caracteres(texto) / 10);
    }
    return 15.0 * static_cast<double>(maior);
}

// The format of an empty cell of the used block, by its place.
lxw_format* formato_vazio(const Formatos& f, lxw_row_t linha, lxw_col_t coluna) {
    if (linha < linha_cabeçalho) {
        return f.texto;
    }
    if (linha > linha_cabeçalho && coluna == coluna_saldo) {
        return f.saldo;
    }
    return f.tabela;
}

// Row 2 is as high as its wrapped text needs across A:G: the widths count
// the widest digit of the 11-point default font, so a line of that width
// holds 11/10 as many characters at the text's 10 points; 15 points a line.
double altura_declaracao() {
    double largura = 0;
    for (const double l : larguras) {
        largura += l;
    }
    const auto por_linha = static_cast<std::size_t>(largura * 11.0 / 10.0);
    const std::size_t caracteres = utf8::contar_caracteres(declaracao);
    return 15.0 * static_cast<double>((caracteres + por_linha - 1) / por_linha);
}

// Rows 1 to 4 and the column widths: the merged heading, declaration and
// title rows, row 3 left empty.
void escreve_cabeçalho(lxw_worksheet* folha, const Formatos& formatos, const std::string& titulo) {
    escreve(folha, 0, 0, "DECLARAÇÃO", formatos.a1);
    escreve(folha, 1, 0, declaracao, formatos.texto);
    verifica(worksheet_set_row(folha, 1, altura_declaracao(), nullptr));
    escreve(folha, 3, 0, titulo, formatos.a4);
}

// The table format with the number format a carried number had.
lxw_format* formato_numero(lxw_workbook* pasta, Formatos& formatos, const ValorCelula& v) {
    if (v.formato.empty() && v.formato_embutido == 0) {
        return formatos.tabela;
    }
    lxw_format*& f = formatos.numeros[{v.formato_embutido, v.formato}];
    if (f == nullptr) {
        f = novo_formato(pasta);
        format_set_text_wrap(f);
        format_set_border(f, LXW_BORDER_THIN);
        if (v.formato.empty()) {
            format_set_num_format_index(f, static_cast<std::uint8_t>(v.formato_embutido));
        } else {
            format_set_num_format(f, v.formato.c_str());
        }
    }
    return f;
}

// Writes into row `linha` what the accountant had filled in an earlier
// row: texts as texts, numbers and truth values as such, all in the table's
// format. Texts count towards the row's height.
void escreve_levados(lxw_workbook* pasta, lxw_worksheet* folha, Formatos& formatos, lxw_row_t linha,
                     const LinhaAnterior& anterior, LinhaTabela& tabela) {
    for (lxw_col_t c = 0; c < colunas; ++c) {
        const std::optional<ValorCelula>& v = anterior.celulas[c];
        if (!v || !tabela::do_contador(c)) {
            continue;
        }
        switch (v->tipo) {
            case ValorCelula::Tipo::texto:
                escreve(folha, linha, c, v->texto, formatos.tabela);
                tabela.textos[c] = v->texto;
                break;
            case ValorCelula::Tipo::numero:
                verifica(worksheet_write_number(folha, linha, c, v->numero,
                                                formato_numero(pasta, formatos, *v)));
                break;
            case ValorCelula::Tipo::booleano:
                verifica(worksheet_write_boolean(folha, linha, c, v->numero != 0, formatos.tabela));
                break;
        }
        tabela.preenchida[c] = true;
    }
}

// Page setup: A4 landscape, the used block one page wide, the table's
// header row on every page, centred across the page.
void prepara_impressao(lxw_worksheet* folha, lxw_row_t ultima) {
    worksheet_set_paper(folha, papel_a4);
    worksheet_set_landscape(folha);
    verifica(worksheet_print_area(folha, 0, 0, ultima, colunas - 1));
    worksheet_fit_to_pages(folha, 1, 0);
    verifica(worksheet_repeat_rows(folha, linha_cabeçalho, linha_cabeçalho));
    worksheet_center_horizontally(folha);
}

// Row 5, the column headings, then one row per record (gaps in the list take
// no row). Returns the texts of every table row, headings first.
std::vector<LinhaTabela> escreve_tabela(lxw_workbook* pasta, lxw_worksheet* folha,
                                        Formatos& formatos, const DadosTemporarios& dados,
                                        const Transporte& transporte) {
    std::vector<LinhaTabela> tabela(1);
    for (lxw_col_t c = 0; c < colunas; ++c) {
        tabela[0].textos[c] = tabela::cabecalhos[c];
        tabela[0].preenchida[c] = true;
        escreve(folha, linha_cabeçalho, c, tabela[0].textos[c], formatos.tabela);
    }
    lxw_row_t linha = linha_cabeçalho;
    for (const std::optional<InfExtraida>& item : dados) {
        if (!item) {
            continue;
        }
        tabela.push_back(linha_do_registro(*item));
        ++linha;
        LinhaTabela& nova = tabela.back();
        escreve(folha, linha, coluna_conta, nova.textos[coluna_conta], formatos.tabela);
        if (nova.preenchida[coluna_saldo]) {
            escreve(folha, linha, coluna_saldo, nova.textos[coluna_saldo], formatos.saldo);
        }
        if (item->lido_de_imagem) {
            verifica(worksheet_write_comment(folha, linha, coluna_saldo, comentario_imagem));
        }
        const std::size_t k = tabela.size() - 2;
        if (k < transporte.por_linha.size() && transporte.por_linha[k]) {
            escreve_levados(pasta, folha, formatos, linha, *transporte.por_linha[k], nova);
        }
    }
    return tabela;
}

// The table row `índice` (0: the headings) as a sheet row, counted from 0.
lxw_row_t linha_da_tabela(std::size_t índice) {
    return linha_cabeçalho + static_cast<lxw_row_t>(índice);
}

void define_alturas(lxw_worksheet* folha, const std::vector<LinhaTabela>& tabela) {
    for (std::size_t i = 0; i < tabela.size(); ++i) {
        verifica(worksheet_set_row(folha, linha_da_tabela(i), altura_linha(tabela[i]), nullptr));
    }
}

// Every cell of the used block carries its format, empty and merged-over
// cells included, so that values typed in later show in the table's style.
void formata_vazias(lxw_worksheet* folha, const Formatos& formatos,
                    const std::vector<LinhaTabela>& tabela) {
    const lxw_row_t ultima = linha_da_tabela(tabela.size() - 1);
    for (lxw_row_t r = 0; r <= ultima; ++r) {
        for (lxw_col_t c = 0; c < colunas; ++c) {
            const bool tem_texto = r < linha_cabeçalho ? (c == 0 && r != 2)
                                                       : tabela[r - linha_cabeçalho].preenchida[c];
            if (!tem_texto) {
                verifica(worksheet_write_blank(folha, r, c, formato_vazio(formatos, r, c)));
            }
        }
    }
}

// The whole sheet, built in a new workbook that `caminho` is to receive.
PastaTrabalho monta(const std::string& caminho, const DadosTemporarios& dados,
                    const std::string& titulo, const Transporte& transporte) {
    PastaTrabalho pasta(caminho);
    lxw_worksheet* folha = workbook_add_worksheet(pasta.get(), "Conciliação");
    if (folha == nullptr) {
        throw ErroPlanilha(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
    }
    for (const lxw_row_t mesclada : {0, 1, 3}) {
        verifica(worksheet_merge_range(folha, mesclada, 0, mesclada, colunas - 1, "", nullptr));
    }
    // libxlsxwriter stores a width w as (7w + 5) / 7 rounded to whole pixels;
    // handing it w - 5/7 stores w itself.
    for (lxw_col_t c = 0; c < colunas; ++c) {
        verifica(worksheet_set_column(folha, c, c, larguras[c] - 5.0 / 7.0, nullptr));
    }
    Formatos formatos = cria_formatos(pasta.get());
    escreve_cabeçalho(folha, formatos, titulo);
    const std::vector<LinhaTabela> tabela =
        escreve_tabela(pasta.get(), folha, formatos, dados, transporte);
    define_alturas(folha, tabela);
    formata_vazias(folha, formatos, tabela);
    prepara_impressao(folha, linha_da_tabela(tabela.size() - 1));
    return pasta;
}

// An earlier workbook that may hold somebody's work is kept beside the new
// one under a name of its own; one this program wrote and nobody changed is
// simply replaced.
std::string guarda_editada(const ArquivoAnterior& anterior, const std::stop_token& parada) {
    return alterada_desde_a_gravacao(anterior.caminho, parada)
               ? nome_planilha_editada(anterior.modificado)
               : std::string();
}

// The writing and the replacement; an operating-system failure leaves as a
// std::system_error.
ResultadoPlanilha gravar(const DadosTemporarios& dados, const std::string& diretorio,
                         std::time_t agora, const std::stop_token& parada) {
    SubstituicaoArquivo arquivo(diretorio, nome_planilha);
    seleciona_locale_tempo();
    const std::string titulo = titulo_planilha(ano_atual(agora));
    // The records are checked before the earlier workbook is read.
    const std::vector<std::string> contas = contas_dos_registros(dados);
    const PlanilhaAnterior anterior =
        ler_planilha_anterior(texto_utf8(caminho_utf8(diretorio) / caminho_utf8(nome_planilha)));
    const Transporte transporte =
        anterior.editada ? planejar_transporte(contas, anterior.linhas) : Transporte{};
    // A stop while the earlier workbook was read leaves the folder as it was.
    if (parada.stop_requested()) {
        throw PlanilhaInterrompida();
    }
    // From here to the write, numbers reach the file in its own form.
    const NumerosFormatoArquivo numeros;

    // The mark is the digest of the content that a first writing of the
    // workbook gives; the second writing, with the mark, has the same content.
    PastaTrabalho sem_marca = monta(arquivo.provisorio(), dados, titulo, transporte);
    arquivo.criar();
    sem_marca.close();
    const std::optional<std::string> resumo = resumo_conteúdo(arquivo.provisorio());
    if (!resumo) {
        verifica_pacote(arquivo.provisorio());
        throw ErroPlanilha(lxw_strerror(LXW_ERROR_CREATING_XLSX_FILE));
    }
    PastaTrabalho marcada = monta(arquivo.provisorio(), dados, titulo, transporte);
    marcar(marcada.get(), *resumo);
    marcada.close();
    verifica_pacote(arquivo.provisorio());
    ResultadoPlanilha resultado;
    resultado.guardada = arquivo.concluir(
        [&parada](const ArquivoAnterior& existente) { return guarda_editada(existente, parada); },
        parada);
    if (!resultado.guardada.empty()) {
        resultado.linhas_levadas = transporte.linhas;
        resultado.notas = transporte.notas;
    }
    return resultado;
}

}  // namespace

std::string aviso_planilha_anterior(const ResultadoPlanilha& resultado) {
    if (resultado.guardada.empty()) {
        return {};
    }
    if (resultado.linhas_levadas == 0) {
        return aviso_planilha_guardada(resultado.guardada);
    }
    const std::size_t n = resultado.linhas_levadas;
    return "Os dados que você preencheu em " + std::to_string(n) + (n == 1 ? " linha" : " linhas") +
           " foram levados para a nova planilha; a planilha anterior foi guardada como \"" +
           resultado.guardada + "\".";
}

// The room's edge: a failure of the system is shown in the system's words.
ResultadoPlanilha cria_planilha(const DadosTemporarios& dados, const std::string& diretorio,
                                std::time_t agora, const std::stop_token& parada) {
    try {
        return gravar(dados, diretorio, agora, parada);
    } catch (const std::system_error& falha) {
        throw ErroPlanilha(falha.code().message());
    }
}

ResultadoPlanilha cria_planilha(const DadosTemporarios& dados, const std::string& diretorio,
                                const std::stop_token& parada) {
    return cria_planilha(dados, diretorio, std::time(nullptr), parada);
}

bool recupera_planilha_interrompida(const std::string& diretorio) {
    return SubstituicaoArquivo::recuperar_interrompida(
        diretorio, nome_planilha, [](const std::string& caminho) {
            try {
                verifica_pacote(caminho);
            } catch (const std::exception&) {
                return false;
            }
            return !alterada_desde_a_gravacao(caminho);
        });
}

}  // namespace saldora::processo
