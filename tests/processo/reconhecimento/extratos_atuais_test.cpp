// Today's prints of BANCO DO BRASIL, BANRISUL and CEF behind the six layouts:
// one row per account in order of first appearance with its last
// statement's balance, debit balances with the trailing minus, headings and
// labels as the portals vary them, balances that do not prove left out with
// their figures, reasons that name the bank and what is missing, and the
// notices beside rows of the six layouts.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "apoio_reconhecimento.hpp"
#include "processo/reconhecimento/normalizacao/normalizacao.hpp"
#include "processo/reconhecimento/reconhecimento.hpp"

namespace sp = saldora::processo;
namespace sn = saldora::processo::normal;

namespace {

// Column C (label and reference) and column E (balance) of one row.
using Linha = std::pair<std::string, std::string>;
struct Falha {
    std::string motivo;  // part of the failure's text
};
struct Caso {
    std::string nome;
    std::string texto;
    std::variant<std::vector<Linha>, Falha> esperado;
    std::string aviso;
};

std::ostream& operator<<(std::ostream& os, const Caso& c) { return os << c.nome; }

const std::string bb_cc = "BANCO DO BRASIL - CONTA CORRENTE - ";
const std::string bb_fi = "BANCO DO BRASIL - FUNDO DE INVESTIMENTO - ";
const std::string banri_cc = "BANRISUL - CONTA CORRENTE - ";

std::string ler(const std::string& arquivo) {
    std::ifstream entrada(std::string(SALDORA_DIR_EXTRATOS_ATUAIS) + "/" + arquivo,
                          std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(entrada)), {});
}

std::string ler_amostra_antiga(const std::string& arquivo) {
    std::ifstream entrada(std::string(SALDORA_DIR_EXTRATOS) + "/" + arquivo, std::ios::binary);
    std::string texto((std::istreambuf_iterator<char>(entrada)), {});
    std::erase(texto, '\f');
    return texto;
}

// A BANCO DO BRASIL current account statement as printed in 2018: the period
// on one line, no history code before "S A L D O"; a credit and a debit of
// the same amount between the opening and the closing balance `saldo`.
std::string bb_2018(const std::string& agência, const std::string& conta, const std::string& saldo,
                    const std::string& título = "Extrato conta corrente") {
    return título +
           "\nG337191405652196039\n03/12/2018 09:12:01\n"
           "Cliente - Conta atual\nAgência " +
           agência + "\nConta corrente " + conta +
           " GOVERNO DO ESTADO EXEMPLO\nPeríodo do extrato 11/2018\nLançamentos\n"
           "31/10/2018 Saldo Anterior " +
           saldo +
           "\n05/11/2018 Transferência 5,00 D\n06/11/2018 Depósito 5,00 C\n"
           "30/11/2018 S A L D O " +
           saldo + "\n";
}

// The 2024 print of one month: the period over three lines, history code
// 999 before "S A L D O"; no movement.
std::string bb_2024(int mês, const std::string& saldo) {
    const std::string mm = (mês < 10 ? "0" : "") + std::to_string(mês);
    return "Extrato conta corrente\nG337191405652196039\n19/12/2024 14:47:32\n"
           "Cliente - Conta atual\nAgência 1234-5\nConta corrente 56789-X CONSELHO ESCOLAR\n"
           "Período do\nextrato\n" +
           mm + " / 2024\nLançamentos\n01/" + mm + "/2024 0000 00000 000 Saldo Anterior " + saldo +
           "\n28/" + mm + "/2024 0000 00000 999 S A L D O " + saldo + "\n";
}

// A BANRISUL statement of today opening at zero, with a day block per
// balance (a deposit or a withdrawal that reaches it, in cents) and the
// closing banner given.
std::string banrisul(const std::string& agência, const std::string& conta,
                     const std::vector<sn::Centavos>& saldos_do_dia, const std::string& fim) {
    std::string texto = "B A N R I S U L\nAGENCIA: " + agência + "\nCONTA..: " + conta +
                        "\nNOME...: ESCOLA EXEMPLO\nPERIODO: FEVEREIRO/2026\n"
                        "---------- MOVIMENTOS DA CONTA CORRENTE ---------1\n"
                        "    SALDO ANTERIOR 0,00\n";
    sn::Centavos antes = 0;
    for (const sn::Centavos s : saldos_do_dia) {
        const sn::Centavos d = s - antes;
        texto += "05  DEPOSITO 123 " + sn::escrever(d < 0 ? -d : d) + (d < 0 ? " -" : " +") +
                 "\n    SALDO NA DATA " + sn::escrever(s) + "\n";
        antes = s;
    }
    return texto + fim + "\n";
}
const std::string emitido = "-------- EMITIDO AS 10:59 H DE 01/04/2026 --------";

std::string repetir(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) {
        r += s;
    }
    return r;
}

std::string trocar(std::string texto, const std::string& de, const std::string& para) {
    const std::size_t p = texto.find(de);
    EXPECT_NE(p, std::string::npos) << de;
    return p == std::string::npos ? texto : texto.replace(p, de.size(), para);
}

std::vector<Caso> casos() {
    std::vector<Caso> v;
    auto add = [&](std::string nome, std::string texto,
                   std::variant<std::vector<Linha>, Falha> esperado, std::string aviso = {}) {
        v.push_back({std::move(nome), std::move(texto), std::move(esperado), std::move(aviso)});
    };
    std::string seis;
    for (int i = 1; i <= 6; ++i) {
        seis += bb_2018("0452-" + std::to_string(i),
                        "1000" + std::to_string(i) + "-" + std::to_string(i),
                        i == 4 ? "77,10 D" : std::to_string(i) + ".000,00 C");
    }
    std::vector<Linha> seis_linhas;
    for (int i = 1; i <= 6; ++i) {
        const std::string conta = "1000" + std::to_string(i) + "-" + std::to_string(i);
        // A debit balance is written as the bank's classic print writes it.
        seis_linhas.emplace_back(bb_cc + "0452-" + std::to_string(i) + "/" + conta,
                                 i == 4 ? "77,10-" : std::to_string(i) + ".000,00");
    }
    add("bb_seis_contas_2018", seis, seis_linhas);
    std::string doze;
    for (int mês = 1; mês <= 12; ++mês) {
        doze += bb_2024(mês, std::to_string(mês) + ".111,11 C");
    }
    add("bb_doze_meses_uma_linha_com_o_ultimo", doze,
        std::vector<Linha>{{bb_cc + "1234-5/56789-X", "12.111,11"}},
        "traz 12 extratos de 1234-5/56789-X; foi usado o saldo do último (12/2024)");
    add("bb_contas_alternadas_ordem_da_primeira_vez",
        bb_2018("1-1", "11-1", "1,00 C") + bb_2018("2-2", "22-2", "2,00 C") +
            bb_2018("1-1", "11-1", "3,00 D"),
        std::vector<Linha>{{bb_cc + "1-1/11-1", "3,00-"}, {bb_cc + "2-2/22-2", "2,00"}});
    // Accounts A, B, B, A where B's first statement closes without a
    // balance: each balance stays with the account whose header is last
    // before it.
    {
        std::string b_sem_saldo = bb_2018("2-2", "22-2", "2,00 C");
        b_sem_saldo = b_sem_saldo.substr(0, b_sem_saldo.find("30/11/2018 S A L D O"));
        add("bb_contas_a_b_b_a_b_sem_saldo_no_primeiro",
            bb_2018("1-1", "11-1", "1,00 C") + b_sem_saldo + bb_2018("2-2", "22-2", "2,00 C") +
                bb_2018("1-1", "11-1", "4,00 C"),
            std::vector<Linha>{{bb_cc + "1-1/11-1", "4,00"}, {bb_cc + "2-2/22-2", "2,00"}});
    }
    add("bb_saldo_antes_do_primeiro_cabecalho",
        "Extrato conta corrente\n30/10/2018 S A L D O 9,00 C\n" +
            bb_2018("1-1", "11-1", "1,00 C").substr(23),
        Falha{"extrato do BANCO DO BRASIL, mas com uma linha de saldo antes do cabeçalho"});
    add("banrisul_dois_extratos_muitos_saldos_do_dia",
        banrisul("0100 - CENTRO", "06.000001.0-1", {100, 200, 300}, emitido) +
            banrisul("0200", "06.000002.0-2", {400, 500},
                     "----- EXTRATO EMITIDO AS 18:42 DE 01/04/2026 -----"),
        std::vector<Linha>{{banri_cc + "0100/06.000001.0-1", "3,00"},
                           {banri_cc + "0200/06.000002.0-2", "5,00"}});
    add("banrisul_saldo_de_dois_depois_de_tres_algarismos",
        banrisul("0100", "06.000001.0-1", {9900, 25000}, emitido),
        std::vector<Linha>{{banri_cc + "0100/06.000001.0-1", "250,00"}});
    add("banrisul_devedor_com_menos_no_fim",
        banrisul("0100", "06.000001.0-1", {9900, -25000}, emitido),
        std::vector<Linha>{{banri_cc + "0100/06.000001.0-1", "250,00-"}});
    add("banrisul_devedor_com_menos_na_frente",
        trocar(banrisul("0100", "06.000001.0-1", {-4000}, emitido), "SALDO NA DATA 40,00-",
               "SALDO NA DATA -40,00"),
        std::vector<Linha>{{banri_cc + "0100/06.000001.0-1", "40,00-"}});
    add("banrisul_22_hifens_emitido_em",
        banrisul("0100", "06.000001.0-1", {100}, "---------------------- EMITIDO EM 01/04/2026"),
        std::vector<Linha>{{banri_cc + "0100/06.000001.0-1", "1,00"}});

    // Headings and labels as the portals vary them.
    for (const std::string título :
         {"Consultas - Extrato de conta corrente", "EXTRATO CONTA CORRENTE",
          "Extratos - extrato de conta corrente - Mensal"}) {
        add("bb_titulo_" + std::to_string(v.size()), bb_2018("1-1", "11-1", "1,00 C", título),
            std::vector<Linha>{{bb_cc + "1-1/11-1", "1,00"}});
    }
    add("bb_rotulos_com_pontuacao",
        trocar(trocar(bb_2018("1-1", "11-1", "1,00 C"), "Saldo Anterior ", "SALDO ANTERIOR: "),
               "S A L D O ", "S A L D O . "),
        std::vector<Linha>{{bb_cc + "1-1/11-1", "1,00"}});

    // Shapes of the same prints not seen yet: signs before the amount and a
    // balance at the end of each day, a running balance column, the day's
    // balance on the line below its label.
    add("bb_sinais_na_frente_e_saldo_do_dia",
        "Consultas - Extrato conta corrente\nCliente - Conta atual\nAgência 9-9\n"
        "Conta corrente 77-7 X\nPeríodo do extrato 03/2026\n"
        "28/02/2026 Saldo Anterior 100,00\n02/03/2026 Pix recebido +50,00\n"
        "02/03/2026 Tarifa -0,50\n02/03/2026 Saldo do dia 149,50\n"
        "31/03/2026 Saque (-) 149,50\n31/03/2026 S A L D O 0,00\n",
        std::vector<Linha>{{bb_cc + "9-9/77-7", "0,00"}});
    add("cef_coluna_de_saldo",
        "GovConta CAIXA: *****001\nConta Referência: 0001/006/00000001-1\n"
        "Data Lançamento Documento Valor Saldo\n01/03/2026 - Saldo Anterior 10,00C\n"
        "02/03/2026 CRED TRANSF 1 5,00C 15,00C\n03/03/2026 DEB TARIFA 2 20,00D 5,00D\n"
        "31/03/2026 - SALDO FINAL 5,00D\n",
        std::vector<Linha>{{"CEF - CONTA CORRENTE - 0001/006/00000001-1", "5,00-"}});
    add("banrisul_saldo_na_linha_de_baixo",
        trocar(banrisul("0100", "06.000001.0-1", {100, 250}, emitido), "SALDO NA DATA 2,50",
               "SALDO NA DATA\n2,50"),
        std::vector<Linha>{{banri_cc + "0100/06.000001.0-1", "2,50"}});
    // A balance of today above the statement, and the future movements and
    // available balance below its closing one, are not the statement's.
    add("bb_saldo_de_hoje_e_lancamentos_futuros",
        trocar(bb_2018("1-1", "11-1", "1,00 C"), "Lançamentos\n",
               "SALDO ATUAL 9,99 C\nLançamentos\n") +
            "Lançamentos futuros\n05/12/2018 Pagamento agendado 0,50 D\nSaldo atual 7,00 C\n",
        std::vector<Linha>{{bb_cc + "1-1/11-1", "1,00"}});
    add("cef_conta_de_referencia_na_linha_de_baixo",
        "GovConta CAIXA: *****001\nConta de Referência:\n0001/006/00000001-1\n"
        "01/03/2026 - Saldo Anterior 10,00C\n31/03/2026 - Saldo Atualizado 10,00C\n",
        std::vector<Linha>{{"CEF - CONTA CORRENTE - 0001/006/00000001-1", "10,00"}});
    add("cef_coluna_de_saldo_que_nao_encadeia",
        "GovConta CAIXA: *****001\nConta Referência: 0001/006/00000001-1\n"
        "01/03/2026 - Saldo Anterior 10,00C\n02/03/2026 CRED TRANSF 1 5,00C 16,00C\n"
        "31/03/2026 - SALDO FINAL 15,00C\n",
        Falha{"o saldo 16,00 não confere com o saldo anterior 10,00 e os lançamentos até ele "
              "(+5,00)"});

    // A balance that does not prove leaves the PDF out, naming the figures.
    add("bb_saldo_final_nao_confere",
        trocar(bb_2018("1-1", "11-1", "2.310,40 C"), "S A L D O 2.310,40 C",
               "S A L D O 2.564,50 C"),
        Falha{"o saldo final 2.564,50 não confere com o saldo anterior 2.310,40 e os lançamentos "
              "do período (+0,00): confira o extrato"});
    add("banrisul_dia_que_nao_encadeia",
        trocar(banrisul("0100", "06.000001.0-1", {9900, 25000}, emitido), "SALDO NA DATA 99,00",
               "SALDO NA DATA 98,00"),
        Falha{"o saldo 98,00 não confere com o saldo anterior 0,00 e os lançamentos até ele "
              "(+99,00): confira o extrato"});
    add("cef_lancamento_sem_c_nem_d",
        "GovConta CAIXA: *****417\nConta Referência: 1/2/3-4\n01/12/2025 - Saldo Anterior 1,00C\n"
        "05/12/2025 CRED TRANSF 000123 1,00\n31/12/2025 - Saldo Atualizado 2,00C\n",
        Falha{"o lançamento de 1,00 não diz se é crédito ou débito: confira o extrato"});

    // What is missing, named with the bank; no internal name.
    add("banrisul_sem_faixa_de_movimentos",
        "B A N R I S U L\nAGENCIA: 0100\nCONTA..: 06.1-1\nNOME...: X\n    SALDO NA DATA 1,00\n" +
            emitido + "\n",
        Falha{"extrato do BANRISUL, mas sem o título de um extrato que o Saldora conheça"});
    add("banrisul_sem_saldo_antes_da_faixa", banrisul("0100", "06.000001.0-1", {}, emitido),
        Falha{"extrato do BANRISUL, mas sem a linha do saldo final da conta 0100/06.000001.0-1"});
    add("banrisul_sem_saldo_anterior",
        trocar(banrisul("0100", "06.000001.0-1", {100}, emitido), "    SALDO ANTERIOR 0,00\n", ""),
        Falha{"extrato do BANRISUL, mas sem a linha do saldo anterior"});
    add("bb_conta_sem_hifen", bb_2018("1-1", "111", "1,00 C"),
        Falha{"extrato do BANCO DO BRASIL, mas sem o número da conta"});
    add("bb_sem_agencia", bb_2018("", "11-1", "1,00 C"),
        Falha{"extrato do BANCO DO BRASIL, mas sem o número da agência"});
    add("bb_sem_s_a_l_d_o", bb_2018("1-1", "11-1", "1,00").substr(0, 300),
        Falha{"extrato do BANCO DO BRASIL, mas sem a linha do saldo final da conta 1-1/11-1"});
    add("bb_saldo_sem_valor", bb_2018("1-1", "11-1", "1,00 X"),
        Falha{"extrato do BANCO DO BRASIL, mas sem a linha do saldo final"});
    add("bb_fundos_sem_saldo_atual",
        "Consultas - Investimentos Fundos - Mensal\nCliente\nAgência 1\nConta 2-3\n"
        "Mês/ano referência Novembro/2025\nSaldo Anterior = 1,00\n",
        Falha{"extrato do BANCO DO BRASIL, mas sem a linha do saldo final da conta 1/2-3"});
    add("cef_sem_conta_referencia",
        "Origem do Extrato: GOVCONTA CAIXA\n01/12/2025 - Saldo Anterior 1,00C\n",
        Falha{"extrato da CEF, mas sem o cabeçalho da conta (\"Conta Referência:\")"});
    add("bb_sem_periodo",
        trocar(bb_2018("1-1", "11-1", "1,00 C"), "Período do extrato 11/2018\n", ""),
        Falha{"extrato do BANCO DO BRASIL, mas sem o cabeçalho da conta (\"Cliente - Conta "
              "atual\", \"Agência\", \"Conta corrente\" e \"Período do extrato\")"});
    add("banco_sem_tipo_conhecido",
        "BANCO DO BRASIL\nExtrato de poupança\nSaldo Anterior 1,00 C\nS A L D O 1,00 C\n",
        Falha{"extrato do BANCO DO BRASIL, mas sem o título de um extrato que o Saldora conheça"});
    add("nenhum_banco", "Nota fiscal de serviço\nValor 1.000,00\n",
        Falha{"não é um extrato da CEF, do BANCO DO BRASIL nem do BANRISUL que o Saldora conheça"});
    add("layout5_sem_saldo_na_data",
        trocar(ler_amostra_antiga("layout5.txt"), "SALDO NA DATA", "SALDO DA DATA"),
        Falha{"extrato do BANRISUL, mas sem a linha do saldo final"});

    // One of the six layouts takes the latest of several statements and says so.
    add("layout4_doze_meses", repetir(ler_amostra_antiga("layout4.txt"), 12),
        std::vector<Linha>{{bb_fi + "1234-5/45021-X", "242.338,80"}},
        "traz 12 extratos de 1234-5/45021-X; foi usado o saldo do último (12/2025)");
    add("layout5_dois_extratos", repetir(ler_amostra_antiga("layout5.txt"), 2),
        std::vector<Linha>{{banri_cc + "0815/06.012345.0-7", "27.480,16"}},
        "traz 2 extratos de 0815/06.012345.0-7; foi usado o saldo do último (12/2025)");
    add("layout5_um_extrato", ler_amostra_antiga("layout5.txt"),
        std::vector<Linha>{{banri_cc + "0815/06.012345.0-7", "27.480,16"}});
    // Their rows stay; a balance that does not prove adds a notice.
    add("layout3_nao_confere",
        trocar(ler_amostra_antiga("layout3.txt"), "45.248,86 C", "45.248,87 C"),
        std::vector<Linha>{{bb_cc + "3175-2/98765-4", "69.074,60"}},
        "o saldo final 69.074,60 não confere com o saldo anterior 45.248,87 e os lançamentos do "
        "período (+23.825,74): confira o extrato");
    // Layout 1 takes the digits of the balance only: a debit is told.
    add("layout1_saldo_devedor",
        "GOVCONT A CAIXA\nConta R eferência: 1 / 2 / 3-4\n"
        "30/11/2025 000000 SALDO ANTERIOR 10,00 C\n01/12/2025 011201 PAG 30,00 D 20,00 D\n"
        "SALDO FINAL 20,00 D\n",
        std::vector<Linha>{{"CEF - CONTA CORRENTE - 1 / 2 / 3-4", "20,00"}},
        "o saldo final do extrato é devedor (20,00-), e a planilha o traz como 20,00: confira o "
        "extrato");
    add("layout5_saldo_que_passa_do_valor",
        "B A N R I S U L\nAGENCIA: 0100 - X\nCONTA..: 06.1-1\nNOME...: X\n"
        "- MOVIMENTOS DA CONTA CORRENTE -\n    SALDO ANTERIOR 1,00\n    SALDO NA DATA 1,00\n"
        "    SALDO NA DATA. 1,00\n----------------------- EMITIDO EM 02/01/2026\n",
        std::vector<Linha>{{banri_cc + "0100/06.1-1", "1,00\n    SALDO NA DATA. 1,00"}},
        "o saldo final do extrato é 1,00, e a planilha o traz como 1,00 SALDO NA DATA. 1,00: "
        "confira o extrato");
    add("layout1_saldo_credor_sem_ponto_sem_aviso",
        "GOVCONT A CAIXA\nConta R eferência: 1 / 2 / 3-4\n"
        "30/11/2025 000000 SALDO ANTERIOR 1000,00 C\n01/12/2025 011201 CRED 234,56 C\n"
        "SALDO FINAL 1234,56\n",
        std::vector<Linha>{{"CEF - CONTA CORRENTE - 1 / 2 / 3-4", "1234,56"}});
    add("layout1_saldo_corrido_nao_confere",
        trocar(ler_amostra_antiga("layout1.txt"), "152.340,17 C", "152.340,18 C"),
        std::vector<Linha>{{"CEF - CONTA CORRENTE - 0487 / 006 / 00000071-4", "148.902,55"}},
        "o saldo 200.555,50 não confere com o saldo anterior 152.340,18 e os lançamentos até ele "
        "(+48.215,33): confira o extrato");
    add("layout5_saldo_corrido_nao_confere",
        trocar(ler_amostra_antiga("layout5.txt"), "27.480,16\n-----------------------",
               "27.480,17\n-----------------------"),
        std::vector<Linha>{{banri_cc + "0815/06.012345.0-7", "27.480,16"}},
        "o saldo 27.480,17 não confere com o saldo anterior 31.208,44 e os lançamentos até ele "
        "(-3.728,28): confira o extrato");
    return v;
}

class ExtratosDeHoje : public testing::TestWithParam<Caso> {};

TEST_P(ExtratosDeHoje, Resultado) {
    const Caso& c = GetParam();
    if (const auto* falha = std::get_if<Falha>(&c.esperado)) {
        saldora::teste::esperar_falha(c.texto, falha->motivo);
        return;
    }
    const sp::ExtratoReconhecido r = sp::reconhecer_extrato(c.texto);
    std::vector<Linha> linhas;
    for (const sp::InfExtraida& inf : r.registros) {
        ASSERT_TRUE(inf.conta_referencia && inf.saldo);
        linhas.emplace_back(inf.origem + *inf.conta_referencia, *inf.saldo);
    }
    EXPECT_EQ(linhas, std::get<std::vector<Linha>>(c.esperado));
    EXPECT_EQ(r.aviso, c.aviso);
}

INSTANTIATE_TEST_SUITE_P(Casos, ExtratosDeHoje, testing::ValuesIn(casos()),
                         [](const testing::TestParamInfo<Caso>& i) { return i.param.nome; });

// One generated print of each kind of today, as tests/data/extratos_atuais
// holds them, gives its row of esperado.tsv.
TEST(ExtratosDeHojeAmostras, CadaAmostraDaSuaLinha) {
    int amostras = 0;
    for (const auto& [arquivo, coluna_c, coluna_e] :
         saldora::teste::linhas_esperadas(SALDORA_DIR_EXTRATOS_ATUAIS)) {
        const sp::ExtratoReconhecido r = sp::reconhecer_extrato(ler(arquivo));
        ASSERT_EQ(r.registros.size(), 1u) << arquivo;
        EXPECT_EQ(r.registros[0].origem + r.registros[0].conta_referencia.value_or("?"), coluna_c)
            << arquivo;
        EXPECT_EQ(r.registros[0].saldo.value_or("?"), coluna_e) << arquivo;
        EXPECT_EQ(r.aviso, "") << arquivo;
        // The six layouts alone do not read today's prints.
        EXPECT_THROW(sp::extrair_informação(ler(arquivo)), sp::FalhaReconhecimento) << arquivo;
        ++amostras;
    }
    EXPECT_EQ(amostras, 11);
}

// The six samples are statements whose balances prove: no notice beside
// their rows.
TEST(ExtratosDeHojeAmostras, SeisAmostrasProvamSemAviso) {
    for (const auto& [arquivo, coluna_c, coluna_e] :
         saldora::teste::linhas_esperadas(SALDORA_DIR_EXTRATOS)) {
        const sp::ExtratoReconhecido r = sp::reconhecer_extrato(ler_amostra_antiga(arquivo));
        ASSERT_EQ(r.registros.size(), 1u) << arquivo;
        EXPECT_EQ(r.registros[0].saldo.value_or("?"), coluna_e) << arquivo;
        EXPECT_EQ(r.aviso, "") << arquivo;
    }
}

// A text read from page images gives rows only when every statement's
// balance proves through at least one movement, and the rows say so; a
// print that cannot prove, or a text that only names a bank, gets the one
// reason of images; a text of no known bank gives nothing.
TEST(ExtratosDeHojeDeImagem, SoComOSaldoProvadoPelosLancamentos) {
    const std::string banrisul = ler("banrisul_2026.txt");
    std::string sem_movimentos = banrisul;
    sem_movimentos.erase(
        sem_movimentos.find("02  DEPOSITO"),
        sem_movimentos.find("    SALDO NA DATA 1.620,21") - sem_movimentos.find("02  DEPOSITO"));
    sem_movimentos.replace(sem_movimentos.find("1.620,21"), 8, "1.000,00");
    std::string colado = ler("bb_cc_2024.txt");
    colado.replace(colado.find("999 S A L D O 1.234,56 C"), 24, "999SALDO1.234,56C");
    std::string não_confere = banrisul;
    não_confere.replace(não_confere.find("79,79"), 5, "79,78");
    const struct {
        const char* nome;
        std::string texto;
        std::optional<Linha> linha;  // the row, or the reason of images
    } casos[] = {
        {"provado", banrisul, Linha{banri_cc + "0697/06.128928.0-6", "1.620,21"}},
        {"cef provado", ler("cef_govconta_2025.txt"),
         Linha{"CEF - CONTA CORRENTE - 0012/006/00000123-4", "1.240,00"}},
        {"bb provado", ler("bb_cc_2024.txt"),
         Linha{"BANCO DO BRASIL - CONTA CORRENTE - 1234-5/56789-X", "1.234,56"}},
        // As OCR reads a clean scan: the spaced-out label glued to the numbers.
        {"bb com o rótulo colado", colado,
         Linha{"BANCO DO BRASIL - CONTA CORRENTE - 1234-5/56789-X", "1.234,56"}},
        {"sem lançamentos", sem_movimentos, std::nullopt},
        {"não confere", não_confere, std::nullopt},
        {"fundo sem lançamentos", ler("bb_fundos_mensal.txt"), std::nullopt},
        {"só o nome do banco", "BANRISUL\nAGENCIA 0697\n", std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto texto = saldora::utf8::TextoValido::validar(c.texto);
        ASSERT_TRUE(texto);
        if (!c.linha) {
            try {
                sp::reconhecer_de_imagem(*texto);
                ADD_FAILURE() << "sem falha";
            } catch (const sp::FalhaReconhecimento& e) {
                EXPECT_STREQ(e.what(), sp::motivo_imagem_sem_prova);
            }
            continue;
        }
        const std::optional<sp::ExtratoReconhecido> r = sp::reconhecer_de_imagem(*texto);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->registros.size(), 1u);
        EXPECT_EQ(r->registros[0].origem + r->registros[0].conta_referencia.value_or("?"),
                  c.linha->first);
        EXPECT_EQ(r->registros[0].saldo.value_or("?"), c.linha->second);
        EXPECT_TRUE(r->registros[0].lido_de_imagem);
        // Read as text, the same statement's row is no image's.
        if (std::string(c.nome) == "provado") {
            EXPECT_FALSE(sp::reconhecer_extrato(c.texto).registros[0].lido_de_imagem);
        }
    }
    const auto carta = saldora::utf8::TextoValido::validar("Prezado senhor,\nsegue o relatório.\n");
    EXPECT_FALSE(sp::reconhecer_de_imagem(*carta));
}

}  // namespace
