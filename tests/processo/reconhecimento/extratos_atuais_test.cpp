// Today's prints of BANCO DO BRASIL and BANRISUL behind the six layouts: one
// row per account in order of first appearance with its last statement's
// balance, debit balances with a minus sign, the note on a PDF of several
// statements that one of the six layouts reads, and the failures that stay
// failures because a text lacks what only today's prints have.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "apoio_reconhecimento.hpp"
#include "processo/reconhecimento/reconhecimento.hpp"

namespace sp = saldora::processo;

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
// on one line, no history code before "S A L D O".
std::string bb_2018(const std::string& agência, const std::string& conta,
                    const std::string& saldo) {
    return "Extrato conta corrente\nG337191405652196039\n03/12/2018 09:12:01\n"
           "Cliente - Conta atual\nAgência " +
           agência + "\nConta corrente " + conta +
           " GOVERNO DO ESTADO EXEMPLO\nPeríodo do extrato 11/2018\nLançamentos\n"
           "31/10/2018 Saldo Anterior 5,00 C\n05/11/2018 Transferência 5,00 D\n"
           "30/11/2018 S A L D O " +
           saldo + "\n";
}

// The 2024 print of one month: the period over three lines, history code
// 999 before "S A L D O".
std::string bb_2024(int mês, const std::string& saldo) {
    const std::string mm = (mês < 10 ? "0" : "") + std::to_string(mês);
    return "Extrato conta corrente\nG337191405652196039\n19/12/2024 14:47:32\n"
           "Cliente - Conta atual\nAgência 1234-5\nConta corrente 56789-X CONSELHO ESCOLAR\n"
           "Período do\nextrato\n" +
           mm + " / 2024\nLançamentos\n01/" + mm +
           "/2024 0000 00000 000 Saldo Anterior 1,00 C\n28/" + mm +
           "/2024 0000 00000 999 S A L D O " + saldo + "\n";
}

// A BANRISUL statement of today, with a day block per balance and the
// closing banner given.
std::string banrisul(const std::string& agência, const std::string& conta,
                     const std::vector<std::string>& saldos_do_dia, const std::string& fim) {
    std::string texto = "B A N R I S U L\nAGENCIA: " + agência + "\nCONTA..: " + conta +
                        "\nNOME...: ESCOLA EXEMPLO\nPERIODO: FEVEREIRO/2026\n"
                        "---------- MOVIMENTOS DA CONTA CORRENTE ---------1\n";
    for (const std::string& s : saldos_do_dia) {
        texto += "05  DEPOSITO 123 1,00 +\n    SALDO NA DATA " + s + "\n";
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
        seis_linhas.emplace_back(bb_cc + "0452-" + std::to_string(i) + "/" + conta,
                                 i == 4 ? "-77,10" : std::to_string(i) + ".000,00");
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
        std::vector<Linha>{{bb_cc + "1-1/11-1", "-3,00"}, {bb_cc + "2-2/22-2", "2,00"}});
    add("banrisul_dois_extratos_muitos_saldos_do_dia",
        banrisul("0100 - CENTRO", "06.000001.0-1", {"1,00", "2,00", "3,00"}, emitido) +
            banrisul("0200", "06.000002.0-2", {"4,00", "5,00"},
                     "----- EXTRATO EMITIDO AS 18:42 DE 01/04/2026 -----"),
        std::vector<Linha>{{banri_cc + "0100/06.000001.0-1", "3,00"},
                           {banri_cc + "0200/06.000002.0-2", "5,00"}});

    // What the six layouts fail on and today's prints do not explain stays
    // a failure, with the six layouts' reason.
    add("banrisul_22_hifens_emitido_em",
        banrisul("0100", "06.000001.0-1", {"1,00"}, "---------------------- EMITIDO EM 01/04/2026"),
        Falha{"layout 5: saldo não encontrado"});
    add("banrisul_sem_faixa_de_movimentos",
        "B A N R I S U L\nAGENCIA: 0100\nCONTA..: 06.1-1\nNOME...: X\n    SALDO NA DATA 1,00\n" +
            emitido + "\n",
        Falha{"nenhum layout"});
    add("banrisul_sem_saldo_antes_da_faixa", banrisul("0100", "06.000001.0-1", {}, emitido),
        Falha{"Banrisul: saldo não encontrado"});
    add("bb_titulo_em_maiusculas",
        "EXTRATO CONTA CORRENTE\n" + bb_2018("1-1", "11-1", "1,00 C").substr(23),
        Falha{"nenhum layout"});
    add("bb_conta_sem_hifen", bb_2018("1-1", "111", "1,00 C"),
        Falha{"número da conta não encontrado"});
    add("bb_sem_agencia", bb_2018("", "11-1", "1,00 C"), Falha{"agência não encontrada"});
    add("bb_sem_s_a_l_d_o", bb_2018("1-1", "11-1", "1,00").substr(0, 300),
        Falha{"saldo não encontrado (conta 1-1/11-1)"});
    add("bb_saldo_sem_c_nem_d", bb_2018("1-1", "11-1", "1,00 X"), Falha{"saldo não encontrado"});
    add("bb_fundos_sem_saldo_atual",
        "Consultas - Investimentos Fundos - Mensal\nCliente\nAgência 1\nConta 2-3\n"
        "Mês/ano referência Novembro/2025\nSaldo Anterior = 1,00\n",
        Falha{"layout 4: saldo não encontrado"});

    // One of the six layouts takes the latest of several statements and says so.
    add("layout4_doze_meses", repetir(ler_amostra_antiga("layout4.txt"), 12),
        std::vector<Linha>{{bb_fi + "1234-5/45021-X", "242.338,80"}},
        "traz 12 extratos de 1234-5/45021-X; foi usado o saldo do último (12/2025)");
    add("layout5_dois_extratos", repetir(ler_amostra_antiga("layout5.txt"), 2),
        std::vector<Linha>{{banri_cc + "0815/06.012345.0-7", "27.480,16"}},
        "traz 2 extratos de 0815/06.012345.0-7; foi usado o saldo do último (12/2025)");
    add("layout5_um_extrato", ler_amostra_antiga("layout5.txt"),
        std::vector<Linha>{{banri_cc + "0815/06.012345.0-7", "27.480,16"}});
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
    EXPECT_EQ(amostras, 5);
}

}  // namespace
