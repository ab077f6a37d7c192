// The normalising layer of today's prints: folded lines, headings in the
// portals' wordings, labels with their punctuation and amounts on the next
// lines, every written form of an amount, and the one way Saldora writes a
// balance back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "processo/reconhecimento/normalizacao/normalizacao.hpp"

namespace n = saldora::processo::normal;

namespace {

// Checks the folding that puts a printed line into one form for comparison: capitals, no accents,
// single spaces, plain hyphens, spaced-out letters joined into words. The expected text is
// compared whole, so the cases also fix what must survive, such as the C after an amount staying
// apart from the digits. In the CAIXA ECONOMICA FEDERAL case only the wider gaps mark where words
// end, so spaces cannot be collapsed before the letters are joined. GOVCONT A CAIXA is joined
// while PAGTO A FORNECEDOR is not, so a lone A cannot simply be glued to the word before it.
TEST(Normalizacao, LinhaDobrada) {
    const std::vector<std::pair<std::string, std::string>> casos = {
        {"  Saldo   Anterior\t1.000,00 C ", "SALDO ANTERIOR 1.000,00 C"},
        {"Conta Referência:", "CONTA REFERENCIA:"},
        {"Conta R eferência: 0487 / 006", "CONTA REFERENCIA: 0487 / 006"},
        {"GOVCONT A CAIXA", "GOVCONTA CAIXA"},
        {"GovConta CAIXA: *****417", "GOVCONTA CAIXA: *****417"},
        {"B A N R I S U L", "BANRISUL"},
        {"C A I X A   E C O N Ô M I C A   F E D E R A L", "CAIXA ECONOMICA FEDERAL"},
        {"31/12/2025 0000 999 S A L D O 69.074,60 C", "31/12/2025 0000 999 SALDO 69.074,60 C"},
        {"S A L D O .", "SALDO ."},
        {"Período do\u00a0extrato", "PERIODO DO EXTRATO"},
        {"Consultas \u2013 Extrato", "CONSULTAS - EXTRATO"},
        // Two letters apart and a lone "A" between words stay as printed.
        {"PAGTO A FORNECEDOR", "PAGTO A FORNECEDOR"},
        {"D E", "D E"},
        {"1.234,56 C", "1.234,56 C"},
    };
    for (const auto& [original, dobrada] : casos) {
        EXPECT_EQ(n::linha(original), dobrada) << original;
    }
    // Blank lines are dropped and a form feed ends a line just as a newline does, so an index into
    // the result counts only lines with text.
    EXPECT_EQ(n::linhas("a\n\n  \nb\fc"), (std::vector<std::string>{"A", "B", "C"}));
}

// The heading to look for is given already folded, and each printed line goes through linha first.
// A match tolerates a missing DE, segments set off by a hyphen before or after, and colons around
// the heading.
TEST(Normalizacao, TitulosDoMesmoExtrato) {
    for (const std::string t :
         {"Extrato de conta corrente", "EXTRATO DE CONTA CORRENTE", "Extrato conta corrente",
          "Consultas - Extrato de conta corrente", "Extrato de conta corrente - Autorizável",
          "Extratos - Extrato de Conta Corrente - Mensal", ":: Extrato de conta corrente ::"}) {
        EXPECT_TRUE(n::é_título(n::linha(t), "EXTRATO DE CONTA CORRENTE")) << t;
    }
    // Extra words without a separating hyphen make another heading, as "e fundos" does, and a
    // segment with nothing after its hyphen matches nothing.
    for (const std::string t : {"Extrato de conta poupança", "Extrato de conta corrente e fundos",
                                "Saldo de conta corrente", "Consultas -"}) {
        EXPECT_FALSE(n::é_título(n::linha(t), "EXTRATO DE CONTA CORRENTE")) << t;
    }
}

// The result has three outcomes: the text after the label and its punctuation, an empty string
// when the label ends the line, and nullopt when the label is not there. Keeping the last two
// apart matters because portals may print the value on the line below.
TEST(Normalizacao, OQueVemDepoisDoRotulo) {
    EXPECT_EQ(n::após_rótulo("CONTA..: 06.128928.0-6", "CONTA"), "06.128928.0-6");
    EXPECT_EQ(n::após_rótulo("AGENCIA: 0697 - IGREJINHA", "AGENCIA"), "0697 - IGREJINHA");
    EXPECT_EQ(n::após_rótulo("SALDO ATUAL = 10,00", "SALDO ATUAL"), "10,00");
    EXPECT_EQ(n::após_rótulo("CONTA REFERENCIA:", "CONTA REFERENCIA"), "");
    // The label is whole words: a longer word is another label.
    EXPECT_EQ(n::após_rótulo("CONTABIL: 1", "CONTA"), std::nullopt);
    // The label must open the line; finding it further in does not count.
    EXPECT_EQ(n::após_rótulo("A CONTA: 1", "CONTA"), std::nullopt);
}

// Amounts are read into whole cents, so 1.234,56 becomes 123456, and a D or a minus makes them
// negative.
TEST(Normalizacao, Valores) {
    struct Caso {
        std::string escrito;
        std::optional<n::Centavos> centavos;
        // Tells a written credit from an amount with no sign at all, since both give positive
        // cents. It is not compared in rows that expect no amount.
        bool com_sinal;
    };
    // Thousands dots are all present or all absent: 1234567,00 would lack them throughout, but
    // 1234.567,00 mixes both and is refused. One sign at most is accepted, in front or behind. The
    // last row is well formed and is refused for its length alone.
    const std::vector<Caso> casos = {
        {"1.234,56", 123456, false},
        {"1234,56", 123456, false},
        {"0,05", 5, false},
        {"99,00", 9900, false},
        {"250,00", 25000, false},
        {"1.000.000,00", 100000000, false},
        {"1.234,56C", 123456, true},
        {"1.234,56 C", 123456, true},
        {"1.234,56D", -123456, true},
        {"1.234,56 D", -123456, true},
        {"1.234,56-", -123456, true},
        {"1.234,56 -", -123456, true},
        {"-1.234,56", -123456, true},
        {"+1.234,56", 123456, true},
        {"1.234,56 +", 123456, true},
        {"(+) 500,00", 50000, true},
        {"(-)500,00", -50000, true},
        {"500,00 (-)", -50000, true},
        {"R$ 1.234,56", 123456, false},
        // Not amounts.
        {"1.234,5", std::nullopt, false},
        {"1.234,567", std::nullopt, false},
        {"12.34,56", std::nullopt, false},
        {"1234.567,00", std::nullopt, false},
        {",50", std::nullopt, false},
        {"1.234", std::nullopt, false},
        {"-1.234,56-", std::nullopt, false},
        {"1.234,56 X", std::nullopt, false},
        {"+ 1,00", std::nullopt, false},
        {"1,00 C C", std::nullopt, false},
        {"9999999999999999,00", std::nullopt, false},
    };
    for (const Caso& c : casos) {
        const std::optional<n::Valor> v = n::valor(c.escrito);
        // Stops the test at the first disagreement, because the lines below dereference both
        // optionals.
        ASSERT_EQ(v.has_value(), c.centavos.has_value()) << c.escrito;
        if (v) {
            EXPECT_EQ(v->centavos, *c.centavos) << c.escrito;
            EXPECT_EQ(v->com_sinal, c.com_sinal) << c.escrito;
        }
    }
}

TEST(Normalizacao, RotuloEValorNaMesmaLinhaOuNasSeguintes) {
    // SALDO comes first and is also the start of the other two, so the cases need the longest
    // matching label to win, not the first in the list.
    const std::vector<std::string_view> rótulos = {"SALDO", "SALDO ANTERIOR", "SALDO NA DATA"};
    struct Caso {
        std::string texto;
        std::string rótulo;  // empty: not a balance line
        std::optional<n::Centavos> centavos;
        // Lines taken up by the balance, counting the label's own: label, amount and a lone C or D
        // below give 3, while an amount with its sign on the second line gives 2. Compared only
        // when an amount was found.
        std::size_t linhas;
    };
    // Dates, numeric codes and a hyphen may stand before the label, but a word such as PAGTO may
    // not. A label whose next line is no amount is still reported, with an empty value.
    const std::vector<Caso> casos = {
        {"SALDO NA DATA 2.500,00", "SALDO NA DATA", 250000, 1},
        {"SALDO NA DATA. 2.460,00", "SALDO NA DATA", 246000, 1},
        {"Saldo: 10,00", "SALDO", 1000, 1},
        {"SALDO . 10,00 D", "SALDO", -1000, 1},
        {"S A L D O 7,00 C", "SALDO", 700, 1},
        {"30/11/2025 0000 000 Saldo Anterior 45.678,90 C", "SALDO ANTERIOR", 4567890, 1},
        {"01/12/2025 - Saldo Anterior 1.000,00C", "SALDO ANTERIOR", 100000, 1},
        {"10/10/2025 0000 00000 S A L D O\n18.210,20\nC", "SALDO", 1821020, 3},
        {"S A L D O\n18.210,20\nD", "SALDO", -1821020, 3},
        {"S A L D O\n18.210,20 C\nPágina 2", "SALDO", 1821020, 2},
        {"SALDO:\nPágina 2", "SALDO", std::nullopt, 1},
        // A word that begins like a label is no label.
        {"SALDO DISPONIVEL 1,00", "", std::nullopt, 0},
        {"SALDOS 1,00", "", std::nullopt, 0},
        {"PAGTO SALDO 1,00", "", std::nullopt, 0},
    };
    for (const Caso& c : casos) {
        const std::vector<std::string> ls = n::linhas(c.texto);
        const std::optional<n::LinhaSaldo> s = n::linha_saldo(ls, 0, rótulos);
        ASSERT_EQ(s.has_value(), !c.rótulo.empty()) << c.texto;
        if (!s) {
            continue;
        }
        EXPECT_EQ(s->rótulo, c.rótulo) << c.texto;
        ASSERT_EQ(s->valor.has_value(), c.centavos.has_value()) << c.texto;
        if (s->valor) {
            EXPECT_EQ(s->valor->centavos, *c.centavos) << c.texto;
            EXPECT_EQ(s->linhas, c.linhas) << c.texto;
        }
    }
}

// A movement needs a date or a day number in front and an amount with cents, so document numbers
// such as 000123 are not taken for money.
TEST(Normalizacao, Lancamentos) {
    struct Caso {
        std::string linha;
        std::optional<n::Centavos> valor;
        bool com_sinal = true;
        std::optional<n::Centavos> saldo = std::nullopt;
    };
    // With two amounts on a line, the first is the movement and the second the running balance:
    // 48.215,33 C 200.555,50 C gives 4821533 and 20055550. An amount without a sign is still a
    // movement, marked by com_sinal being false.
    const std::vector<Caso> casos = {
        {"05/12/2025 CRED TRANSF 000123 250,00C", 25000},
        {"20/12/2025 DEB TARIFA 000456 10,00D", -1000},
        {"03  DEPOSITO 118201 500,00 +", 50000},
        {"29  TARIFA 000000 40,00 -", -4000},
        {"05/01/2024 0000 11111 830 Depósito on line 1.500,00 C", 150000},
        {"01  DUODECIMO PREFEITURA 123401 85.000,00 + 116.208,44", 8500000, true, 11620844},
        {"01/12/2025 011201 CRED FPM 48.215,33 C 200.555,50 C", 4821533, true, 20055550},
        {"05/12 PIX RECEBIDO 1,00", 100, false},
        // No movement: a balance line, a time, no date, a bare amount.
        {"31/12/2025 - Saldo Atualizado 1.240,00C", std::nullopt},
        {"03/12/2018 09:12:01", std::nullopt},
        {"DEPOSITO 500,00 +", std::nullopt},
        {"12 / 2025", std::nullopt},
        {"500,00 C", std::nullopt},
    };
    for (const Caso& c : casos) {
        const std::optional<n::Lançamento> l = n::lançamento(n::linha(c.linha));
        ASSERT_EQ(l.has_value(), c.valor.has_value()) << c.linha;
        if (l) {
            EXPECT_EQ(l->valor.centavos, *c.valor) << c.linha;
            EXPECT_EQ(l->valor.com_sinal, c.com_sinal) << c.linha;
            EXPECT_EQ(l->saldo, c.saldo) << c.linha;
        }
    }
}

// The two writers place the sign differently: escrever puts a minus after a debit and nothing
// after a credit, while escrever_com_sinal puts a sign in front, even a plus on zero. The values
// 99900 and 100000 sit on either side of the first thousands dot, and 5 and -7 need padding zeros.
TEST(Normalizacao, EscritaDoSaldo) {
    EXPECT_EQ(n::escrever(0), "0,00");
    EXPECT_EQ(n::escrever(5), "0,05");
    EXPECT_EQ(n::escrever(99900), "999,00");
    EXPECT_EQ(n::escrever(100000), "1.000,00");
    EXPECT_EQ(n::escrever(123456789), "1.234.567,89");
    EXPECT_EQ(n::escrever(-123456), "1.234,56-");
    EXPECT_EQ(n::escrever(-7), "0,07-");
    EXPECT_EQ(n::escrever_com_sinal(21520), "+215,20");
    EXPECT_EQ(n::escrever_com_sinal(-4000), "-40,00");
    EXPECT_EQ(n::escrever_com_sinal(0), "+0,00");
}

// What OCR glues together is taken apart only where a word meets a number;
// a lone letter beside its number and account numbers stay as they are.
TEST(Normalizacao, PalavrasColadasAosNumerosDeImagem) {
    // In 999SALDO1.234,56C the word is cut free on both sides, but the final C stays on its
    // amount, a form valor reads as a credit. The text is not folded here, so Saldo Anterior keeps
    // its small letters.
    const struct {
        const char* lido;
        const char* separado;
    } casos[] = {
        {"999SALDO1.234,56C", "999 SALDO 1.234,56C"},
        {"31/01/2024 SALDO1.234,56 C", "31/01/2024 SALDO 1.234,56 C"},
        {"1.500,00C", "1.500,00C"},
        {"G337191405652196039", "G337191405652196039"},
        {"AGENCIA:0697", "AGENCIA:0697"},
        {"06.128928.0-6 56789-X", "06.128928.0-6 56789-X"},
        {"Saldo Anterior 0,00 C", "Saldo Anterior 0,00 C"},
        {"DOC A12345", "DOC A12345"},
        {"9A", "9A"},
        {"AB", "AB"},
        {"", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(n::separar_palavras_de_números(c.lido), c.separado) << c.lido;
    }
}

}  // namespace
