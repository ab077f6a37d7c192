// The declaration workbook "conciliação.xlsx": a heading, the declaration
// text, the title and one table row per recognised statement (bank account in
// C, balance in E). The workbook is built in memory and reaches the folder in
// one step at the end, through a provisional file renamed over the old one;
// an old one somebody changed is kept beside it.
#include "processo/planilha/planilha.hpp"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "common/texto/texto_utf8.hpp"
#include "processo/planilha/formato/numeros_formato_arquivo.hpp"
#include "processo/planilha/formato/titulo_planilha.hpp"
#include "processo/planilha/pacote/marca_planilha.hpp"
#include "processo/planilha/pacote/verificacao_pacote.hpp"
#include "processo/planilha/pasta_trabalho.hpp"
#include "processo/planilha/planilha_interna.hpp"
#include "processo/planilha/substituicao/substituicao_arquivo.hpp"

namespace saldora::processo {

namespace {

constexpr int colunas = 7;                // A to G
constexpr lxw_row_t linha_cabeçalho = 4;  // row 5, counted from 0
constexpr lxw_col_t coluna_conta = 2;     // C
constexpr lxw_col_t coluna_saldo = 4;     // E

// Escapes keep the degree sign U+00B0 apart from the look-alike ordinal
// indicator U+00BA.
constexpr const char* declaracao =
    "Declaramos para fins de cumprimento do art. 2\u00B0, inciso IV, al\u00EDnea 'e' da "
    "Resolu\u00E7\u00E3o n\u00B0 1.134/2020, deste tribunal de contas, que as "
    "Concilia\u00E7\u00F5es Bancarias est\u00E3o sendo realizadas mensalmente, demonstrando a "
    "transpar\u00EAncia dos registros financeiros e cont\u00E1beis.";

constexpr std::array<const char*, colunas> cabecalhos = {
    "Cód. Conta Contábil", "Descrição da Conta Contábil",    "Conta Bancária Associada",
    "Saldo Contábil - R$", "Saldo no Extrato Bancário - R$", "Diferença - R$",
    "Observação",
};

constexpr std::array<double, colunas> larguras = {8, 13, 20, 10, 10, 10, 15};

// The texts of one table row, A to G; empty where the cell holds no value.
using LinhaTabela = std::array<std::string, colunas>;

// The five cell formats of the sheet; the workbook owns them.
struct Formatos {
    lxw_format* a1;      // heading: centred both ways, bold, no wrap
    lxw_format* a4;      // title: red, wrapped
    lxw_format* texto;   // the rest of rows 1 to 4
    lxw_format* tabela;  // bordered table cells
    lxw_format* saldo;   // bordered and right-aligned: the balances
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
    linha[coluna_conta] = registro.origem + *registro.conta_referencia;
    linha[coluna_saldo] = *registro.saldo;
    return linha;
}

// 15 points for every full ten characters of the row's longest text.
double altura_linha(const LinhaTabela& linha) {
    std::size_t maior = 0;
    for (const std::string& texto : linha) {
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

// Rows 1 to 4 and the column widths: the merged heading, declaration and
// title rows, row 3 left empty.
void escreve_cabeçalho(lxw_worksheet* folha, const Formatos& formatos, const std::string& titulo) {
    escreve(folha, 0, 0, "DECLARAÇÃO", formatos.a1);
    escreve(folha, 1, 0, declaracao, formatos.texto);
    escreve(folha, 3, 0, titulo, formatos.a4);
}

// Row 5, the column headings, then one row per record (gaps in the list take
// no row). Returns the texts of every table row, headings first.
std::vector<LinhaTabela> escreve_tabela(lxw_worksheet* folha, const Formatos& formatos,
                                        const DadosTemporarios& dados) {
    std::vector<LinhaTabela> tabela(1);
    for (lxw_col_t c = 0; c < colunas; ++c) {
        tabela[0][c] = cabecalhos[c];
        escreve(folha, linha_cabeçalho, c, tabela[0][c], formatos.tabela);
    }
    lxw_row_t linha = linha_cabeçalho;
    for (const std::optional<InfExtraida>& item : dados) {
        if (!item) {
            continue;
        }
        tabela.push_back(linha_do_registro(*item));
        ++linha;
        escreve(folha, linha, coluna_conta, tabela.back()[coluna_conta], formatos.tabela);
        if (!tabela.back()[coluna_saldo].empty()) {
            escreve(folha, linha, coluna_saldo, tabela.back()[coluna_saldo], formatos.saldo);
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
            const bool tem_texto =
                r < linha_cabeçalho ? (c == 0 && r != 2) : !tabela[r - linha_cabeçalho][c].empty();
            if (!tem_texto) {
                verifica(worksheet_write_blank(folha, r, c, formato_vazio(formatos, r, c)));
            }
        }
    }
}

// The whole sheet, built in a new workbook that `caminho` is to receive.
PastaTrabalho monta(const std::string& caminho, const DadosTemporarios& dados,
                    const std::string& titulo) {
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
    const Formatos formatos = cria_formatos(pasta.get());
    escreve_cabeçalho(folha, formatos, titulo);
    const std::vector<LinhaTabela> tabela = escreve_tabela(folha, formatos, dados);
    define_alturas(folha, tabela);
    formata_vazias(folha, formatos, tabela);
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
std::string gravar(const DadosTemporarios& dados, const std::string& diretorio, std::time_t agora,
                   const std::stop_token& parada) {
    SubstituicaoArquivo arquivo(diretorio, nome_planilha);
    seleciona_locale_tempo();
    const std::string titulo = titulo_planilha(ano_atual(agora));
    // From here to the write, numbers reach the file in its own form.
    const NumerosFormatoArquivo numeros;

    // The mark is the digest of the content that a first writing of the
    // workbook gives; the second writing, with the mark, has the same content.
    PastaTrabalho sem_marca = monta(arquivo.provisorio(), dados, titulo);
    arquivo.criar();
    sem_marca.close();
    const std::optional<std::string> resumo = resumo_conteúdo(arquivo.provisorio());
    if (!resumo) {
        verifica_pacote(arquivo.provisorio());
        throw ErroPlanilha(lxw_strerror(LXW_ERROR_CREATING_XLSX_FILE));
    }
    PastaTrabalho marcada = monta(arquivo.provisorio(), dados, titulo);
    marcar(marcada.get(), *resumo);
    marcada.close();
    verifica_pacote(arquivo.provisorio());
    return arquivo.concluir(
        [&parada](const ArquivoAnterior& anterior) { return guarda_editada(anterior, parada); },
        parada);
}

}  // namespace

// The room's edge: a failure of the system is shown in the system's words.
std::string cria_planilha(const DadosTemporarios& dados, const std::string& diretorio,
                          std::time_t agora, const std::stop_token& parada) {
    try {
        return gravar(dados, diretorio, agora, parada);
    } catch (const std::system_error& falha) {
        throw ErroPlanilha(falha.code().message());
    }
}

std::string cria_planilha(const DadosTemporarios& dados, const std::string& diretorio,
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
