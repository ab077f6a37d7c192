// PDFs that hold several statements: each account's row has the balance of
// its latest statement, by period; a marker repeated in a page header or
// footer of one statement changes nothing; and the periods the headings
// print.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "processo/reconhecimento/layouts_extrato.hpp"
#include "processo/reconhecimento/periodo_extrato.hpp"
#include "processo/reconhecimento/reconhecimento.hpp"
#include "support/extrato_do_mes.hpp"

namespace sp = saldora::processo;
using saldora::teste::trocar_todos;

namespace {

std::string amostra(const std::string& nome) {
    std::ifstream entrada(std::string(SALDORA_DIR_EXTRATOS) + "/" + nome + ".txt",
                          std::ios::binary);
    return {(std::istreambuf_iterator<char>(entrada)), {}};
}

// Each sample's balance as printed, and the reference of its row.
struct Amostra {
    const char* nome;
    const char* saldo;
    const char* referência;
};
const Amostra amostras[] = {
    {"layout1", "148.902,55", "0487 / 006 / 00000071-4"},
    {"layout2", "88.102,75", "1234 / 003 / 00000456-7"},
    {"layout3", "69.074,60", "3175-2/98765-4"},
    {"layout4", "242.338,80", "1234-5/45021-X"},
    {"layout5", "27.480,16", "0815/06.012345.0-7"},
    {"layout6", "437.442,44", "0815/06.054321.0-9"},
};

std::string do_mês(const Amostra& a, int mês) {
    return saldora::teste::extrato_do_mês(amostra(a.nome), a.saldo, mês);
}

std::string nome_caso(const testing::TestParamInfo<Amostra>& i) { return i.param.nome; }

class VariosExtratos : public testing::TestWithParam<Amostra> {};

// October, November and December, printed December first: the row has
// December's balance, and the note names the account and the month.
TEST_P(VariosExtratos, TresMesesDaoOSaldoDoUltimo) {
    const Amostra& a = GetParam();
    const sp::ExtratoReconhecido r =
        sp::reconhecer_extrato(do_mês(a, 12) + "\f" + do_mês(a, 10) + do_mês(a, 11));
    ASSERT_EQ(r.registros.size(), 1u);
    EXPECT_EQ(r.registros[0].conta_referencia, a.referência);
    EXPECT_EQ(r.registros[0].saldo, "12.000,00");
    EXPECT_EQ(r.aviso, std::string("traz 3 extratos de ") + a.referência +
                           "; foi usado o saldo do último (12/2025)");
    ASSERT_TRUE(r.período(0));
    EXPECT_EQ(r.período(0)->mês_ano(), "12/2025");
}

// A single statement gives exactly what extrair_informação gives, with no
// note; with its marker repeated in a page header in the middle and in a
// footer at its end, it still does (the repeated parts hold no account
// header of their own).
TEST_P(VariosExtratos, MarcadorRepetidoNumSoExtratoNaoMudaNada) {
    const Amostra& a = GetParam();
    const std::string texto = amostra(a.nome);
    const std::size_t meio = texto.find('\n', texto.size() / 2) + 1;
    const std::size_t índice = static_cast<std::size_t>(a.nome[6] - '1');
    const std::string marcador = std::string(sp::layouts::tabela().at(índice).por_extrato) + "\n";
    // Layout 5's marker ends its statement: a copy in the middle would end it
    // there.
    const bool no_fim = índice == 4;
    for (const std::string& t : {texto, texto + "Página 2\n" + marcador,
                                 no_fim ? texto + marcador + marcador
                                        : texto.substr(0, meio) + marcador + texto.substr(meio)}) {
        const std::optional<sp::InfExtraida> hoje = sp::extrair_informação(t);
        const sp::ExtratoReconhecido r = sp::reconhecer_extrato(t);
        ASSERT_TRUE(hoje);
        ASSERT_EQ(r.registros.size(), 1u) << t;
        EXPECT_EQ(r.registros[0], *hoje) << t;
        EXPECT_EQ(r.aviso, "") << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, VariosExtratos, testing::ValuesIn(amostras), nome_caso);

// Statements of two accounts give a row each, in order of first appearance;
// without periods the last one in the text is the latest.
TEST(VariosExtratosContas, UmaLinhaPorContaESemPeriodoValeAOrdem) {
    std::string a = amostra("layout5");
    std::string b = a;
    trocar_todos(b, "06.012345.0-7", "06.099999.0-1");
    trocar_todos(b, "27.480,16", "5,00");
    std::string sem_período = a;
    trocar_todos(sem_período, "PERIODO: 01/12/2025 A 31/12/2025\n", "");
    std::string outro = sem_período;
    trocar_todos(outro, "27.480,16", "1,00");
    const sp::ExtratoReconhecido r = sp::reconhecer_extrato(sem_período + b + outro);
    ASSERT_EQ(r.registros.size(), 2u);
    EXPECT_EQ(r.registros[0].conta_referencia, "0815/06.012345.0-7");
    EXPECT_EQ(r.registros[0].saldo, "1,00");
    EXPECT_FALSE(r.período(0));
    EXPECT_EQ(r.registros[1].conta_referencia, "0815/06.099999.0-1");
    EXPECT_EQ(r.registros[1].saldo, "5,00");
    EXPECT_EQ(r.aviso, "traz 2 extratos de 0815/06.012345.0-7; foi usado o saldo do último");
}

// The marker twice, but neither part a statement of its own (the balance
// before the one account header): what the layout reads of the whole text,
// and a note that it may not be the latest.
TEST(VariosExtratosContas, PartesIncompletasLeemOTextoInteiroEAvisam) {
    const std::string texto =
        "GOVCONT A CAIXA\nSALDO FINAL 1,00\nGOVCONT A CAIXA\nConta R eferência: 0001\n";
    const sp::ExtratoReconhecido r = sp::reconhecer_extrato(texto);
    ASSERT_EQ(r.registros.size(), 1u);
    EXPECT_EQ(r.registros[0], *sp::extrair_informação(texto));
    EXPECT_EQ(r.aviso, "traz 2 extratos; foi lido o primeiro");
}

// Today's prints: a period heading repeated in a page footer of one
// statement is one statement; two months are two.
TEST(VariosExtratosContas, PeriodoRepetidoNumExtratoDeHoje) {
    std::ifstream entrada(std::string(SALDORA_DIR_EXTRATOS_ATUAIS) + "/bb_cc_2024.txt",
                          std::ios::binary);
    const std::string texto{(std::istreambuf_iterator<char>(entrada)), {}};
    const sp::ExtratoReconhecido um =
        sp::reconhecer_extrato(texto + "Período do extrato 01 / 2024\n");
    ASSERT_EQ(um.registros.size(), 1u);
    EXPECT_EQ(um.aviso, "");
    EXPECT_EQ(um.período(0)->mês_ano(), "01/2024");
    std::string fevereiro = texto;
    trocar_todos(fevereiro, "01 / 2024", "02 / 2024");
    trocar_todos(fevereiro, "1.234,56 C", "2,00 C");
    trocar_todos(fevereiro, "1.500,00 C", "267,44 C");  // so that February proves
    const sp::ExtratoReconhecido dois = sp::reconhecer_extrato(texto + fevereiro);
    ASSERT_EQ(dois.registros.size(), 1u);
    EXPECT_EQ(dois.registros[0].saldo, "2,00");
    EXPECT_EQ(dois.aviso,
              "traz 2 extratos de 1234-5/56789-X; foi usado o saldo do último (02/2024)");
}

// The period headings of the six layouts and of today's prints.
TEST(PeriodoExtrato, CabecalhosDosBancos) {
    const struct {
        const char* texto;
        std::optional<std::string> período;
        int mês;
        int ano;
    } casos[] = {
        {"Período: 01/12/2025 a 31/12/2025\n", "01/12/2025 a 31/12/2025", 12, 2025},
        {"PERIODO: 01/11/2025 A 30/11/2025", "01/11/2025 a 30/11/2025", 11, 2025},
        {"Período: de: 01/12/2025 até: 31/12/2025", "01/12/2025 a 31/12/2025", 12, 2025},
        {"Mês/Ano\n12/2025\n", "12/2025", 12, 2025},
        {"Período do extrato 3 / 2024\n", "03/2024", 3, 2024},
        {"Período do\nextrato\n11 / 2024\n", "11/2024", 11, 2024},
        {"Mês/ano referência DEZEMBRO/2025", "12/2025", 12, 2025},
        {"Mês/ano referência Março/2025", "03/2025", 3, 2025},
        {"PERIODO: MARCO/2026", "03/2026", 3, 2026},
        {"Período do extrato de 01 / 10 / 2025 até 10 / 10 / 2025", "01/10/2025 a 10/10/2025", 10,
         2025},
        {"Resumo do período\nSaldo inicial: 1,00\n", std::nullopt, 0, 0},
        {"Mês/Ano\n13/2025", std::nullopt, 0, 0},
        {"Mês/ano referência DEZEMBRÃO/2025", std::nullopt, 0, 0},
        {"SALDO FINAL 148.902,55", std::nullopt, 0, 0},
    };
    for (const auto& c : casos) {
        const std::optional<sp::Período> p = sp::período_do_extrato(c.texto);
        ASSERT_EQ(p.has_value(), c.período.has_value()) << c.texto;
        if (p) {
            EXPECT_EQ(p->texto, *c.período) << c.texto;
            EXPECT_EQ(p->mês, c.mês) << c.texto;
            EXPECT_EQ(p->ano, c.ano) << c.texto;
        }
    }
    // A month alone ends after every day of it; the year counts first.
    const auto p = [](const char* t) { return *sp::período_do_extrato(t); };
    EXPECT_TRUE(sp::termina_antes(p("Período: 01/12/2025 a 30/12/2025"), p("Mês/Ano 12/2025")));
    EXPECT_FALSE(sp::termina_antes(p("Mês/Ano 12/2025"), p("Período: 01/12/2025 a 31/12/2025")));
    EXPECT_TRUE(sp::termina_antes(p("Mês/Ano 12/2024"), p("Mês/Ano 01/2025")));
    const std::vector<sp::Período> todos =
        sp::períodos_do_texto("Mês/Ano 10/2025 Mês/Ano 11/2025 x");
    ASSERT_EQ(todos.size(), 2u);
    EXPECT_EQ(todos[1].mês_ano(), "11/2025");
}

}  // namespace
