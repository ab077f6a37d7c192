// Statement recognition over texts of the six layouts: the marker order, each
// layout's searches and failures, the record's keys, and the sample
// statements of tests/data/extratos with their expected rows.
#include "processo/reconhecimento/reconhecimento.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "apoio_reconhecimento.hpp"
#include "processo/reconhecimento/busca/regex_pcre2.hpp"
#include "processo/reconhecimento/layouts_extrato.hpp"
#include "processo/texto/texto_unicode.hpp"

namespace sp = saldora::processo;
namespace rx = saldora::processo::regex;

namespace {

// Each origin ends with " - " because the account reference is appended to it directly:
// conferir_amostras compares origem + conta_referencia with column C of esperado.tsv.
const char* const cef_cc = "CEF - CONTA CORRENTE - ";
const char* const cef_fic = "CEF - FIC PRATICO RENDA FIXA CURTO - ";
const char* const bb_cc = "BANCO DO BRASIL - CONTA CORRENTE - ";
const char* const bb_fi = "BANCO DO BRASIL - FUNDO DE INVESTIMENTO - ";
const char* const banri_cc = "BANRISUL - CONTA CORRENTE - ";
const char* const banri_fi = "BANRISUL - FI RENDA FIXA CURTO PRAZO - ";

// The third outcome besides a record and a failure: the layout was chosen but the call returns no
// record and throws nothing, as for a layout 6 fund with another name.
struct Nada {};
struct Falha {
    std::string motivo;  // part of the failure's text
};
using Esperado = std::variant<sp::InfExtraida, Nada, Falha>;

// std::nullopt means the key is left out of the record and "" means it is set but empty. The cases
// keep the two apart, so do not swap them.
sp::InfExtraida registro(const char* origem, std::optional<std::string> conta,
                         std::optional<std::string> saldo) {
    return sp::InfExtraida{origem, std::move(conta), std::move(saldo)};
}

struct Caso {
    std::string nome;
    std::string texto;
    Esperado esperado;
};

// GoogleTest prints a failing parameter through this operator, which it finds because it stands in
// the namespace of Caso.
std::ostream& operator<<(std::ostream& os, const Caso& c) { return os << c.nome; }

// Absent keys get texts of their own, so comparing two descriptions still tells a missing balance
// from an empty one, and a missing record gives "nada" without being dereferenced.
std::string descrever(const std::optional<sp::InfExtraida>& r) {
    if (!r) {
        return "nada";
    }
    return "{" + r->origem + " | " + r->conta_referencia.value_or("<sem conta>") + " | " +
           r->saldo.value_or("<sem saldo>") + "}";
}

// The piece is a string and not a char because "ç" is two bytes in UTF-8; n therefore counts
// characters, as the window cases of layout 5 need.
std::string repetir(std::string_view s, std::size_t n) {
    std::string r;
    for (std::size_t i = 0; i < n; ++i) {
        r += s;
    }
    return r;
}

// --- texts of each layout, with the parts that the cases vary -------------

std::string l1(std::string_view meio) {
    return "GOVCONT A CAIXA\nCliente: PREFEITURA\n" + std::string(meio);
}

std::string l2(std::string_view meio) {
    return "Extrato Fundo de Investimento\nFIC PRÁTICO\n" + std::string(meio);
}

// The "Saldo Anterior 1,00 C" line is a decoy: a search that took it instead of the 999 line would
// give 1,00 and fail the cases. The " C" after the balance is added here, so cases pass the number
// alone.
std::string l3(std::string_view agência, std::string_view conta, std::string_view saldo) {
    return "Consultas - Extrato de Conta Corrente\nCliente - Conta atual\nAgência " +
           std::string(agência) + "\nConta corrente " + std::string(conta) +
           "\nPeríodo do extrato 12 / 2025\n30/11/2025 000 Saldo Anterior 1,00 C\n"
           "31/12/2025 999 S A L D O " +
           std::string(saldo) + " C\nOBSERVAÇÕES:\n";
}

// Nothing is put between "SALDO ATUAL =" and the balance, nor between the balance and "Valor da
// Cota", so a case controls all the whitespace there, down to a balance made of nothing else.
std::string l4(std::string_view agência, std::string_view conta, std::string_view saldo) {
    return "Consultas - Investimentos Fundos - Mensal\nCliente\nAgência " + std::string(agência) +
           "\nConta " + std::string(conta) +
           "\nMês/ano referência DEZEMBRO/2025\nSALDO ANTERIOR = 1,00\nSALDO ATUAL =" +
           std::string(saldo) + "Valor da Cota em 31/12/2025 2,77\n";
}

// The number of hyphens matters: l5_sem_marca_de_fim has one fewer and must fail.
const std::string fim_l5 = "----------------------- EMITIDO EM 02/01/2026 AS 09:14\n";

// The heading comes from the caller, so a case can break the agency or the account while the NOME
// line and the movements banner stay in place.
std::string l5(std::string_view cabeça, std::string_view movimentos) {
    return std::string(cabeça) + "NOME...: CAMARA MUNICIPAL\n- MOVIMENTOS DA CONTA CORRENTE -\n" +
           std::string(movimentos);
}
// The reference expected from this heading is 0815/06.012345.0-7: the agency ends before the
// hyphen, without "CENTRO".
const std::string cabeça_l5 = "B A N R I S U L\nAGENCIA: 0815 - CENTRO\nCONTA..: 06.012345.0-7\n";

std::string l6(std::string_view marcador, std::string_view resto) {
    return "BANRISUL\n" + std::string(marcador) + "\n" + std::string(resto);
}
// The columns are separated by uneven runs of spaces, which is harmless because layout 6 searches
// the text with its whitespace collapsed.
const std::string dados_l6 =
    "NOME CLIENTE      AGENCIA  CONTA CORRENTE  CODIGO  CPF/CNPJ\n"
    "INSTITUTO DE PREVIDENCIA 0815     06.054321.0-9   000123  12.345.678/0001-90\n";
// The date and "R$" between label and value are needed: a number right after "SALDO ATUAL" is not
// taken, as l6_saldo_so_logo_apos_rotulo shows.
const std::string saldo_l6 = "SALDO ATUAL 31/12/2025 R$ 437.442,44\n";
const std::string marcador_l6 = "BANRISUL FI RENDA FIXA CURTO PRAZO";

// Each name becomes part of a GoogleTest test name, so it must be unique and hold only ASCII
// letters, digits and underscores. Every call builds a fresh list, which lets the thread test call
// this again on its own threads.
std::vector<Caso> casos() {
    std::vector<Caso> v;
    auto add = [&](std::string nome, std::string texto, Esperado e) {
        v.push_back({std::move(nome), std::move(texto), std::move(e)});
    };

    // The marker list: order decides, case counts, no marker fails.
    add("vazio", "", Falha{"nenhum layout"});
    add("sem_marcador", "Extrato qualquer\nSALDO FINAL 1,00\n", Falha{"nenhum layout"});
    add("marcador_em_minusculas", "govcont a caixa\nConta R eferência: 1\nSALDO FINAL 1,00\n",
        Falha{"nenhum layout"});
    // The byte C3 opens a two-byte UTF-8 sequence, but a line break follows it. The text has its
    // marker and a balance, so the encoding alone must cause the failure.
    add("utf8_invalido", "GOVCONT A CAIXA\nConta R eferência: \xC3\nSALDO FINAL 1,00\n",
        Falha{"UTF-8"});
    // The order of the marker list decides, not the position in the text: layout 6's marker comes
    // first here and layout 3 still wins.
    add("marcador6_cedo_marcador3_tarde",
        "FI RENDA FIXA CURTO PRAZO\n" + l3("3175-2", "98765-4", "69.074,60"),
        registro(bb_cc, "3175-2/98765-4", "69.074,60"));
    add("marcador5_cedo_marcador1_tarde",
        "- MOVIMENTOS DA CONTA CORRENTE -\n" + l1("Conta R eferência: 1/2\nSALDO FINAL 3,00\n"),
        registro(cef_cc, "1/2", "3,00"));

    // Layout 1.
    add("l1_referencia_na_linha_seguinte",
        l1("Conta R eferência:\n \n\u00a0  0487 / 006 / 00000071-4  \nSALDO FINAL 148.902,55 C\n"),
        registro(cef_cc, "0487 / 006 / 00000071-4", "148.902,55"));
    // The first label is followed by "R$" and is passed over; the second has its value on the next
    // line, giving 1.234,56.
    add("l1_saldo_final_rs_passado",
        l1("Conta R eferência: 0487\nSALDO FINAL R$ 9,99\nResumo\nSALDO FINAL\n  1.234,56 C\n"),
        registro(cef_cc, "0487", "1.234,56"));
    // Neither label is followed directly by a number, one having "R$" and the other a colon, so
    // the search fails instead of settling for 9,99 or 1,00.
    add("l1_saldo_final_so_com_rs",
        l1("Conta R eferência: 0487\nSALDO FINAL R$ 9,99\nSALDO FINAL: 1,00\n"),
        Falha{"layout 1: saldo não encontrado"});
    // The label is matched with the gap inside "R eferência"; the properly written word does not
    // count.
    add("l1_sem_referencia", l1("Conta Referência: 0487\nSALDO FINAL 1,00\n"),
        Falha{"layout 1: conta de referência não encontrada"});
    // Only whitespace after the label, at the end of the text: the reference
    // trims to nothing and its key is left out.
    add("l1_referencia_vazia", l1("SALDO FINAL 5,00\nConta R eferência: \t "),
        registro(cef_cc, std::nullopt, "5,00"));

    // Layout 2.
    add("l2_referencia_em_duas_linhas",
        l2("Agência / Operação / Conta Corrente\n 1234.003.\n00000456-7 \nMês/Ano\n12/2025\n"
           "Saldo Bruto*\n88.102,75\nCotas: 39.315,26\n"),
        registro(cef_fic, "1234.003.00000456-7", "88.102,75"));
    // The apostrophes are removed, so 1'234'567,89 becomes 1234567,89, and the capital C of
    // "Crédito" is enough to close the balance.
    add("l2_saldo_na_mesma_linha",
        l2("Conta Corrente 0456-7 Mês/Ano 12/2025\nSaldo Bruto*   1'234'567,89   Crédito\n"),
        registro(cef_fic, "0456-7", "1234567,89"));
    add("l2_sem_mes_ano", l2("Conta Corrente 0456-7\nmês/ano\nSaldo Bruto* 1,00 C\n"),
        Falha{"layout 2: conta de referência não encontrada"});
    // The reference is empty too, but that only leaves its key out; the failure comes from the
    // balance, which no capital C follows.
    add("l2_saldo_sem_c", l2("Conta CorrenteMês/Ano\nSaldo Bruto* 1,00 c\nfim\n"),
        Falha{"layout 2: saldo não encontrado"});
    // Empty reference and a balance of one apostrophe: the reference's key
    // is left out, the balance's is set (its test comes before the removal).
    add("l2_vazios", l2("Conta Corrente \n Mês/Ano\nSaldo Bruto* ' C\n"),
        registro(cef_fic, std::nullopt, ""));
    // Only spaces stand before the C, so the balance is already empty when tested and its key is
    // left out, unlike the lone apostrophe above.
    add("l2_saldo_vazio", l2("Conta Corrente 1 Mês/Ano\nSaldo Bruto*  C\n"),
        registro(cef_fic, "1", std::nullopt));

    // Layout 3.
    add("l3_sete_digitos_hifen_dois", l3("3175-2", "1234567-89 PREF MUN", "10,00"),
        registro(bb_cc, "3175-2/1234567-8", "10,00"));
    add("l3_sem_hifen", l3("3175-2", "1234567 PREF", "10,00"),
        Falha{"layout 3: número da conta não encontrado"});
    // The hyphen needs digits on both sides: this case lacks those before it, the next one those
    // after it.
    add("l3_hifen_no_inicio", l3("3175-2", "-1234567", "10,00"),
        Falha{"layout 3: número da conta não encontrado"});
    add("l3_hifen_no_fim", l3("3175-2", "1234567-", "10,00"),
        Falha{"layout 3: número da conta não encontrado"});
    // Layout 3 keeps the extra spaces in agency, account and balance, while layout 4 trims them.
    add("l3_espacos_mantidos", l3(" 3175-2", " 98765-4", " 69.074,60"),
        registro(bb_cc, " 3175-2/ 98765-4", " 69.074,60"));
    // An empty agency drops the whole reference although the account was found; the balance stays.
    // Two spaces, in the next case, do count as an agency.
    add("l3_agencia_vazia", l3("", "98765-4", "1,00"), registro(bb_cc, std::nullopt, "1,00"));
    add("l3_agencia_so_espacos", l3("  ", "98765-4", "1,00"),
        registro(bb_cc, "  /98765-4", "1,00"));
    add("l3_sem_saldo",
        "Extrato de Conta Corrente\nCliente - Conta atual\nAgência 1\nConta corrente 2-3\n"
        "Período do extrato\n999 SALDO 1,00 C\n",
        Falha{"layout 3: saldo não encontrado"});
    add("l3_sem_agencia",
        "Extrato de Conta Corrente\nCliente - Conta atual\nAgencia 1\nConta corrente 2-3\n"
        "Período do extrato\n999 S A L D O 1,00 C\n",
        Falha{"layout 3: agência não encontrada"});

    // Layout 4.
    add("l4_sete_digitos_hifen_dois", l4(" 1234-5 ", "  1234567-89  ", " 242.338,80\n"),
        registro(bb_fi, "1234-5/1234567-8", "242.338,80"));
    add("l4_sem_hifen", l4("1234-5", "45021 FUNDO", "1,00"),
        Falha{"layout 4: número da conta não encontrado"});
    // Only whitespace stands between the equals sign and "Valor da Cota": it trims to nothing, so
    // the key is left out and the recognition does not fail.
    add("l4_saldo_vazio", l4("1234-5", "45021-X", "  \n "),
        registro(bb_fi, "1234-5/45021-X", std::nullopt));
    // "Valor da cota" with a small c does not close the balance.
    add("l4_sem_valor_da_cota",
        "- Investimentos Fundos -\nCliente\nAgência 1\nConta 2-3\nMês/ano referência\n"
        "SALDO ATUAL = 1,00\nValor da cota 1\n",
        Falha{"layout 4: saldo não encontrado"});

    // Layout 5: the balance window ends with the end marker and reaches 300
    // characters back.
    const std::string rodapé = "SALDO NA DATA 1,00\n";  // 19 characters
    add("l5_sem_marca_de_fim", l5(cabeça_l5, rodapé + "---------------------- EMITIDO\n"),
        Falha{"layout 5: saldo não encontrado"});
    // Label at exactly 300 characters (not bytes: "ç" is two bytes) before the
    // end marker: seen; at 301: not seen.
    add("l5_rotulo_a_300_caracteres", l5(cabeça_l5, rodapé + repetir("ç", 280) + "\n" + fim_l5),
        registro(banri_cc, "0815/06.012345.0-7", "1,00\n" + repetir("ç", 280)));
    // From the label to the first hyphen of the end marker there are 19 + 281 + 1 = 301
    // characters; the case above has 19 + 280 + 1 = 300.
    add("l5_rotulo_a_301_caracteres", l5(cabeça_l5, rodapé + repetir("ç", 281) + "\n" + fim_l5),
        Falha{"layout 5: saldo não encontrado"});
    // The first label lies more than 400 characters back, outside the window, so the second one
    // gives the balance.
    add("l5_rotulo_distante_e_outro_na_janela",
        l5(cabeça_l5, rodapé + repetir("x", 400) + "\nSALDO NA DATA 2,00\n" + fim_l5),
        registro(banri_cc, "0815/06.012345.0-7", "2,00"));
    // The balance starts after the first label in the window and runs to the end marker, so the
    // second label stays inside it; only the outer whitespace is trimmed.
    add("l5_dois_rotulos_na_janela",
        l5(cabeça_l5, "SALDO NA DATA 1,00\n   SALDO NA DATA 2,00  \n" + fim_l5),
        registro(banri_cc, "0815/06.012345.0-7", "1,00\n   SALDO NA DATA 2,00"));
    // The end marker must begin a line; here it follows the balance on the same line.
    add("l5_sem_quebra_antes_da_marca", l5(cabeça_l5, "SALDO NA DATA 1,00 " + fim_l5),
        Falha{"layout 5: saldo não encontrado"});
    // The whole text is shorter than 300 characters, so the window must stop at its start. Line
    // breaks are accepted where the labels usually have dots, the empty agency drops the
    // reference, and 7'000,00 loses its apostrophe.
    add("l5_texto_curto_janela_do_inicio",
        "B A N R I S U L\nAGENCIA:-\nCONTA\n\n:x\nNOME\n\n\n:\n- MOVIMENTOS DA CONTA CORRENTE -\n"
        "SALDO NA DATA 7'000,00\n" +
            fim_l5,
        registro(banri_cc, std::nullopt, "7000,00"));
    // The agency is looked for after the spaced "B A N R I S U L"; the plain word does not serve.
    add("l5_sem_agencia", l5("BANRISUL\nAGENCIA: 0815 - X\nCONTA..: 1\n", rodapé + fim_l5),
        Falha{"layout 5: agência não encontrada"});

    // Layout 6: the name test.
    add("l6_amostra", l6(marcador_l6, dados_l6 + saldo_l6),
        registro(banri_fi, "0815/06.054321.0-9", "437.442,44"));
    // The capitals "FI REND" are enough to choose the layout, and the name test then ignores case.
    add("l6_nome_minusculo", l6("BANRISUL FI RENDa fixa curto prazo", dados_l6 + saldo_l6),
        registro(banri_fi, "0815/06.054321.0-9", "437.442,44"));
    add("l6_curto_hifen_prazo", l6("FI RENDA FIXA CURTO-PRAZO  ", dados_l6 + saldo_l6),
        registro(banri_fi, "0815/06.054321.0-9", "437.442,44"));
    // A full stop after the name makes it another fund, which gives no record and no failure.
    add("l6_ponto_final", l6("FI RENDA FIXA CURTO PRAZO.", dados_l6 + saldo_l6), Nada{});
    add("l6_outro_fundo", l6("FI RENDA FIXA LONGO PRAZO", dados_l6 + saldo_l6), Nada{});
    // There is no agency, account or balance here, yet nothing fails: the name test comes before
    // those searches.
    add("l6_outro_fundo_sem_dados", l6("FI RENDIMENTOS", ""), Nada{});
    add("l6_fi_no_fim_da_linha", l6("BANRISUL FI\nRENDA FIXA CURTO PRAZO", dados_l6 + saldo_l6),
        registro(banri_fi, "0815/06.054321.0-9", "437.442,44"));
    // Exactly one whitespace character may stand between FI and RENDA for the marker to match. It
    // may be a line break, as in the case above.
    add("l6_dois_espacos", l6("FI  RENDA FIXA CURTO PRAZO", dados_l6 + saldo_l6),
        Falha{"nenhum layout"});
    // Character 1C counts as whitespace. The hex escape ends only because R is not a hex digit; a
    // letter from A to F there would be absorbed into it.
    add("l6_separador_de_informacao", l6("FI\x1cRENDA FIXA CURTO PRAZO", dados_l6 + saldo_l6),
        registro(banri_fi, "0815/06.054321.0-9", "437.442,44"));
    add("l6_separador_mongol_nao_e_espaco",
        l6("FI\u180eRENDA FIXA CURTO PRAZO", dados_l6 + saldo_l6), Falha{"nenhum layout"});

    // Layout 6: the searches in the collapsed text.
    add("l6_cabecalho_quebrado_e_nbsp",
        l6(marcador_l6,
           "NOME CLIENTE\nAGENCIA\u00a0CONTA CORRENTE\tCODIGO \x1f CPF/CNPJ\n"
           "0815 0999 06.054321.0-9X 7\n" +
               saldo_l6),
        registro(banri_fi, "0999/06.054321.0-9", "437.442,44"));
    add("l6_saldo_logo_apos_rotulo_ignorado",
        l6(marcador_l6, dados_l6 + "SALDO ATUAL 1.234,56 R$\n\n 9,99\n"),
        registro(banri_fi, "0815/06.054321.0-9", "9,99"));
    // The value stops after two decimals: 12.345,678 gives 12.345,67.
    add("l6_saldo_decimais_seguidos", l6(marcador_l6, dados_l6 + "SALDO ATUAL R$ 12.345,678\n"),
        registro(banri_fi, "0815/06.054321.0-9", "12.345,67"));
    // None of the three numbers qualifies: 1234,56 lacks the thousands point, 12.345 has no
    // decimals, and a letter touches 1,00.
    add("l6_saldo_sem_virgula", l6(marcador_l6, dados_l6 + "SALDO ATUAL R$ 1234,56 12.345 x1,00\n"),
        Falha{"layout 6: saldo não encontrado"});
    add("l6_saldo_so_logo_apos_rotulo", l6(marcador_l6, dados_l6 + "SALDO ATUAL 9,99\n"),
        Falha{"layout 6: saldo não encontrado"});
    // A number right after the heading is not taken as the agency. In the next case an X stands
    // between them, so the same 0815 is found and the search for the account is what fails.
    add("l6_sem_agencia",
        l6(marcador_l6, "NOME CLIENTE AGENCIA CONTA CORRENTE CODIGO CPF/CNPJ 0815\n" + saldo_l6),
        Falha{"layout 6: agência não encontrada"});
    add("l6_sem_conta",
        l6(marcador_l6,
           "NOME CLIENTE AGENCIA CONTA CORRENTE CODIGO CPF/CNPJ X 0815 06 054\n" + saldo_l6),
        Falha{"layout 6: conta não encontrada"});

    // Runaway backtracking ends at the engine's limit and fails the search.
    add("limite_de_busca",
        l2("Conta Corrente 1 Mês/Ano\nSaldo Bruto*" + repetir(" ", 5000) + "x\nyC\n"),
        Falha{"limite de busca"});
    return v;
}

// The recognition of `c.texto` gives what the case expects.
void conferir(const Caso& c) {
    // Only FalhaReconhecimento is caught. Another exception fails the test when it leaves the test
    // body, but ends the whole program when it leaves one of the threads of
    // ReconhecimentoOutroThread.
    if (const auto* falha = std::get_if<Falha>(&c.esperado)) {
        try {
            const auto r = sp::extrair_informação(c.texto);
            ADD_FAILURE() << c.nome << ": esperava falha, veio " << descrever(r);
        } catch (const sp::FalhaReconhecimento& e) {
            // The expected reason is only a part of the message, so a case can name the layout or
            // leave it out.
            EXPECT_NE(std::string(e.what()).find(falha->motivo), std::string::npos)
                << c.nome << ": " << e.what();
        }
        return;
    }
    const auto r = sp::extrair_informação(c.texto);
    if (std::holds_alternative<Nada>(c.esperado)) {
        EXPECT_FALSE(r.has_value()) << c.nome << ": " << descrever(r);
    } else {
        // Comparing descriptions makes a mismatch print both records in full, and a missing record
        // fails as "nada".
        EXPECT_EQ(descrever(r), descrever(std::get<sp::InfExtraida>(c.esperado))) << c.nome;
    }
}

// The sample statements, as the PDF text extractor yields them (a form feed
// marks a page break, and pages are joined with nothing between them), give
// the rows of esperado.tsv.
void conferir_amostras() {
    const std::string pasta = SALDORA_DIR_EXTRATOS;
    const auto linhas = saldora::teste::linhas_esperadas(pasta);
    // linhas_esperadas gives no rows when the file cannot be read; stopping here names the folder
    // instead of only reporting a wrong count.
    ASSERT_FALSE(linhas.empty()) << pasta;
    int amostras = 0;
    for (const auto& [arquivo, coluna_c, coluna_e] : linhas) {
        std::ifstream entrada(pasta + "/" + arquivo, std::ios::binary);
        ASSERT_TRUE(entrada) << arquivo;
        std::string texto((std::istreambuf_iterator<char>(entrada)), {});
        std::erase(texto, '\f');
        const auto r = sp::extrair_informação(texto);
        ASSERT_TRUE(r.has_value()) << arquivo;
        // Both keys are dereferenced below, so the function must stop here if either is absent.
        ASSERT_TRUE(r->conta_referencia && r->saldo) << arquivo << " " << descrever(r);
        EXPECT_EQ(r->origem + *r->conta_referencia, coluna_c) << arquivo;
        EXPECT_EQ(*r->saldo, coluna_e) << arquivo;
        ++amostras;
    }
    // The fixed count notices a row lost from esperado.tsv; adding or removing a sample means
    // changing it.
    EXPECT_EQ(amostras, 6);
}

// Two TEST_P bodies and two instantiations share this suite, so each case of either list runs
// through extrair_informação and again through reconhecer_extrato.
class Reconhecimento : public testing::TestWithParam<Caso> {};

TEST_P(Reconhecimento, Resultado) { conferir(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Layouts, Reconhecimento, testing::ValuesIn(casos()),
                         [](const testing::TestParamInfo<Caso>& i) { return i.param.nome; });

TEST(ReconhecimentoAmostras, CadaAmostraDaSuaLinha) { conferir_amostras(); }

// The desktop recognises each run on a thread of its own, which then ends:
// on such threads, one after another, every case (the runaway backtracking
// one included) and every sample gives its result, and no thread's end
// harms what the next one searches with.
TEST(ReconhecimentoOutroThread, MesmosResultadosEmThreadsSucessivos) {
    for (int rodada = 0; rodada < 3; ++rodada) {
        // The join comes before the next round, so one thread has fully ended, with whatever it
        // kept for itself, before another begins to search.
        std::thread([] {
            for (const Caso& c : casos()) {
                conferir(c);
            }
            conferir_amostras();
        }).join();
    }
}

// "(*COMMIT)" after a search's opening changes no result: over random texts
// made of the patterns' own pieces, the search with it finds the same match
// as the plain pattern, or none when the plain one finds none.
TEST(ReconhecimentoPadroes, CompromissoNaoMudaResultado) {
    // The pieces hold closing texts, near misses and number shapes, so random joins often give an
    // opening with no closing, or several closings. "é" brings in a character of more than one
    // byte.
    const std::vector<std::string> peças = {"Mês/Ano",
                                            "\nConta corrente",
                                            "\nPeríodo do extrato",
                                            " C",
                                            "\nConta",
                                            "\nMês/ano referência",
                                            "Valor da Cota",
                                            "-",
                                            "\nNOME...:",
                                            "\n----------------------- EMITIDO",
                                            " 12",
                                            " 3",
                                            " 1.234,56",
                                            " 12.345.678-9",
                                            "x",
                                            " ",
                                            "\n",
                                            "é",
                                            "CONTA",
                                            "..:"};
    // The fixed seed repeats the same texts on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 gerador(20251231);
    int buscas = 0;
    // The pointers are used after the loop that collects them, so tabela() must give a table that
    // outlives it, not a temporary.
    std::vector<const sp::layouts::Busca*> todas;
    for (const auto& layout : sp::layouts::tabela()) {
        for (const auto& busca : layout.buscas) {
            todas.push_back(&busca);
        }
    }
    for (const auto* busca : todas) {
        // In PCRE2, once (*COMMIT) is passed, a failure to match ends the search without trying
        // later starts. That equals the plain search only where the first opening decides, so the
        // other searches are left out.
        if (!busca->primeira_decide) {
            continue;
        }
        ++buscas;
        const auto modo =
            busca->ponto_total ? rx::Padrão::Modo::ponto_total : rx::Padrão::Modo::normal;
        const rx::Padrão simples(busca->texto(), modo);
        // Both patterns use the same mode and the same pieces, so the verb is the only difference
        // between them.
        const rx::Padrão comprometido(
            std::string(busca->abertura) + "(*COMMIT)" + std::string(busca->resto), modo);
        // The upper bound is inclusive: with 20 pieces, the indices 0 to 19 pick a piece and 20
        // picks the opening of the search under test.
        std::uniform_int_distribution<std::size_t> qual(0, peças.size());  // last: the opening
        // Zero pieces is allowed, so the empty text is tried too.
        std::uniform_int_distribution<int> quantas(0, 14);
        for (int n = 0; n < 3000; ++n) {
            std::string texto;
            for (int k = quantas(gerador); k > 0; --k) {
                const std::size_t i = qual(gerador);
                texto += i == peças.size() ? std::string(busca->abertura) : peças[i];
            }
            if (!busca->ponto_total) {
                // Those searches run on the collapsed text.
                texto = sp::unicode::colapsar_espaços(texto);
            }
            const auto a = simples.buscar(texto);
            const auto b = comprometido.buscar(texto);
            // Once both are known to agree on having a match, testing a alone is enough before
            // dereferencing both.
            ASSERT_EQ(a.has_value(), b.has_value()) << busca->texto() << " em [" << texto << "]";
            if (a) {
                ASSERT_EQ(a->início(), b->início());
                ASSERT_EQ(a->grupo(0), b->grupo(0));
                ASSERT_EQ(a->grupo(1), b->grupo(1));
            }
        }
    }
    // The count shows when a search gains or loses primeira_decide, which would otherwise silently
    // change what this test covers.
    EXPECT_EQ(buscas, 13);
}

// Statements of several pages, joined as the text extractor joins them.
// Layout 5 repeats its heading on every page: each search takes the first
// page's value only, up to the nearest closing text.
std::vector<Caso> casos_de_páginas() {
    // The first page has neither a balance nor an end marker, so the result depends on the
    // searches crossing into the second page.
    const std::string página_1 = l5(cabeça_l5, "01  DUODECIMO PREFEITURA  85.000,00 +\n");
    const std::string página_2 =
        l5(cabeça_l5, "30  PAGTO TITULO  3.760,00 -\nSALDO NA DATA 1,00\n");
    // These cases are kept out of casos(), so the thread test does not run them. The end marker
    // comes once, after the last page.
    return {
        {"l5_cabecalho_repetido_na_pagina_2", página_1 + página_2 + fim_l5,
         registro(banri_cc, "0815/06.012345.0-7", "1,00")},
    };
}

INSTANTIATE_TEST_SUITE_P(Paginas, Reconhecimento, testing::ValuesIn(casos_de_páginas()),
                         [](const testing::TestParamInfo<Caso>& i) { return i.param.nome; });

}  // namespace

// Today's prints stand behind the six layouts and change none of their
// records: every case above gives the same record or nothing through the
// run's recognition, with at most the notice of a balance that does not
// prove beside it. A failure stays a failure, its reason in the
// accountant's words (no layout number), unless today's prints read the
// text: only a fund print whose "Valor da Cota" line is missing.
TEST_P(Reconhecimento, ExtratosDeHojeNaoMudamOsSeis) {
    const Caso& c = GetParam();
    if (std::holds_alternative<Falha>(c.esperado)) {
        try {
            const sp::ExtratoReconhecido r = sp::reconhecer_extrato(c.texto);
            EXPECT_EQ(c.nome, "l4_sem_valor_da_cota") << r.registros.size() << " linha(s)";
        } catch (const sp::FalhaReconhecimento& e) {
            const std::string motivo = e.what();
            EXPECT_EQ(motivo.find("layout"), std::string::npos) << motivo;
            EXPECT_TRUE(motivo.starts_with("extrato d") || motivo.starts_with("não é um extrato") ||
                        motivo.starts_with("o saldo") || motivo.starts_with("o texto"))
                << motivo;
        }
        return;
    }
    const sp::ExtratoReconhecido r = sp::reconhecer_extrato(c.texto);
    EXPECT_TRUE(r.aviso.empty() ||
                (r.aviso.starts_with("o saldo ") && r.aviso.ends_with(": confira o extrato")))
        << r.aviso;
    if (std::holds_alternative<Nada>(c.esperado)) {
        EXPECT_TRUE(r.registros.empty());
    } else {
        ASSERT_EQ(r.registros.size(), 1u);
        EXPECT_EQ(descrever(r.registros[0]), descrever(std::get<sp::InfExtraida>(c.esperado)));
    }
}
