// The declaration workbook, written for real and read back with openpyxl
// (tests/support/ler_planilha.py): texts, merges, widths, heights, formats,
// the year of the title, and what a failed write leaves in the folder.
#include "processo/planilha/planilha.hpp"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/programa/hora_local.hpp"
#include "common/texto/caminho_utf8.hpp"
#include "common/texto/texto_utf8.hpp"
#include "processo/planilha/pacote/partes_zip.hpp"
#include "processo/planilha/planilha_interna.hpp"
#include "support/arquivos.hpp"
#include "support/planilha_editada.hpp"
#include "support/sistema.hpp"

namespace fs = std::filesystem;
namespace t = saldora::teste;
using saldora::processo::cria_planilha;
using saldora::processo::DadosTemporarios;
using saldora::processo::ErroPlanilha;
using saldora::processo::InfExtraida;

namespace {

// Compared character for character with A2, so "Bancarias" has to keep its missing accent here.
// The escapes pin the look-alike signs: U+00B0 is the degree sign, and the first test also checks
// that the ordinal sign U+00BA does not appear.
const std::string declaracao =
    "Declaramos para fins de cumprimento do art. 2\u00B0, inciso IV, al\u00EDnea 'e' da "
    "Resolu\u00E7\u00E3o n\u00B0 1.134/2020, deste tribunal de contas, que as "
    "Concilia\u00E7\u00F5es Bancarias est\u00E3o sendo realizadas mensalmente, demonstrando a "
    "transpar\u00EAncia dos registros financeiros e cont\u00E1beis.";

// The first two fields are joined to make the text of column C and the third goes to column E as
// it stands, so r1 in row 6 gives C6 "CEF - CONTA CORRENTE - 1234-5/000.123.456-7" and E6
// "1.234.567,89".
const InfExtraida r1{"CEF - CONTA CORRENTE - ", "1234-5/000.123.456-7", "1.234.567,89"};
const InfExtraida r2{"BANRISUL - FUNDO DE INVESTIMENTO - ", "06.1234567.0-8", "10,00"};

// A fresh folder of this test's own, removed with everything in it.
class PastaTeste {
public:
    // UTF-8 text, the form in which the tests hand the folder to cria_planilha.
    std::string str() const { return saldora::texto_utf8(pasta_.caminho()); }
    fs::path planilha() const { return pasta_ / saldora::processo::nome_planilha; }
    // Lists the folder's direct entries, so comparing the whole set catches both a missing
    // workbook and a provisional file left behind.
    std::set<std::string> nomes() const {
        std::set<std::string> n;
        for (const auto& e : fs::directory_iterator(pasta_.caminho())) {
            n.insert(saldora::texto_utf8(e.path().filename()));
        }
        return n;
    }

private:
    t::PastaTemporaria pasta_{"planilha_teste"};
};

// What ler_planilha.py reports of the workbook at `p`.
QJsonObject ler(const fs::path& p) {
    // The workbook goes through a separate Python process, so the checks rest on openpyxl's
    // reading of the file and not on the library that wrote it.
    const t::ResultadoComando r =
        t::executar({SALDORA_PYTHON, LER_PLANILHA, t::caminho_de_ferramenta(p)});
    // Stops here on a failed reader: its output would otherwise parse to an empty object and the
    // test would fail later on unrelated values.
    if (r.codigo != 0) {
        throw std::runtime_error("ler_planilha.py falhou para " + saldora::texto_utf8(p));
    }
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.saida)).object();
}

// A cell absent from the file comes back as an empty object, not as an error; refs_presentes is
// what tells an absent cell from a blank one.
QJsonObject celula(const QJsonObject& planilha, const std::string& ref) {
    return planilha["cells"].toObject()[QString::fromStdString(ref)].toObject();
}

// Gives "" for a value that is not a JSON string as well as for a missing cell, so a balance
// reported as a number would fail the text comparisons.
std::string valor(const QJsonObject& planilha, const std::string& ref) {
    return celula(planilha, ref)["value"].toString().toStdString();
}

// The column counts from 0 and the row from 1, as in the sheet: ref(2, 6) is "C6". One letter is
// built, so the column must stay within 0 to 25.
std::string ref(int coluna, int linha) {
    std::string r(1, static_cast<char>('A' + coluna));
    return r.append(std::to_string(linha));
}

// The references A1 to G`ultima`: 35 of them for 5 rows, 49 for 7.
std::set<std::string> refs_do_bloco(int ultima) {
    std::set<std::string> r;
    for (int l = 1; l <= ultima; ++l) {
        for (int c = 0; c < 7; ++c) {
            r.insert(ref(c, l));
        }
    }
    return r;
}

// Takes the keys the reader reported, formatted blanks included, so that equality with
// refs_do_bloco proves both that no cell is missing and that none lies outside the block.
std::set<std::string> refs_presentes(const QJsonObject& planilha) {
    std::set<std::string> r;
    for (const QString& k : planilha["cells"].toObject().keys()) {
        r.insert(k.toStdString());
    }
    return r;
}

// Custom row heights by row number; rows without one are absent.
std::map<int, double> alturas(const QJsonObject& planilha) {
    // Keyed by number and not by the JSON text, so that rows can be looked up as a.at(6).
    std::map<int, double> a;
    const QJsonObject linhas = planilha["rows"].toObject();
    for (const QString& k : linhas.keys()) {
        a[k.toInt()] = linhas[k].toObject()["height"].toDouble();
    }
    return a;
}

// `ano` is the year of the run and the title names the one before: 2025 gives "31 de dezembro de
// 2024".
std::string titulo_de(int ano) {
    return "Relação de todas as contas com saldo em 31 de dezembro de " + std::to_string(ano - 1);
}

// The year in local time; tm_year counts from 1900.
int ano_do_relogio() { return saldora::hora_local(std::time(nullptr)).tm_year + 1900; }

using t::instante_local;

// Turns the outcome into text so that tests and death-test children can compare it: the
// exception's message, or the marker "(sem erro)" when the write succeeded. An exception of
// another type is not caught and fails the test.
std::string erro_de(const DadosTemporarios& dados, const std::string& pasta) {
    try {
        cria_planilha(dados, pasta);
    } catch (const ErroPlanilha& e) {
        return e.what();
    }
    return "(sem erro)";
}

// A null second argument asks for the current locale without changing it. The result is copied to
// a string because a later setlocale call may overwrite the buffer.
std::string locale_tempo() { return std::setlocale(LC_TIME, nullptr); }

// Fills cells of the workbook at `p` as a spreadsheet program saves them
// (see editar_planilha.py for the form of `celulas`), last changed at
// `quando`.
void preencher(const fs::path& p, const std::string& celulas, std::time_t quando) {
    const t::ResultadoComando r = t::preencher_planilha(p, celulas, quando);
    if (r.codigo != 0) {
        throw std::runtime_error("editar_planilha.py falhou: " + r.saida);
    }
}

// Types `texto` (plain, no JSON escapes needed) into A6 of the workbook.
void editar(const fs::path& p, const std::string& texto, std::time_t quando) {
    preencher(p, "{\"A6\": \"" + texto + "\"}", quando);
}

}  // namespace

// The empty entry sits between the two records, so r2 landing in row 7 and not in row 8 shows that
// gaps are skipped without leaving a blank row.
TEST(Planilha, TextosMesclagensELargurasComLacunaNaLista) {
    PastaTeste pasta;
    cria_planilha({r1, std::nullopt, r2}, pasta.str());
    EXPECT_EQ(pasta.nomes(), std::set<std::string>{"conciliação.xlsx"});
    const QJsonObject p = ler(pasta.planilha());

    EXPECT_EQ(p["sheets"].toArray(), QJsonArray{"Conciliação"});
    // JSON arrays compare in order, so the merges must be reported in this sequence as well as be
    // these three.
    EXPECT_EQ(p["merges"].toArray(), (QJsonArray{"A1:G1", "A2:G2", "A4:G4"}));
    // isNull() is true for an explicit JSON null and false for a key that is absent, so these
    // checks also fail if the reader stops reporting the property.
    EXPECT_TRUE(p["freeze"].isNull());
    EXPECT_TRUE(p["filter"].isNull());

    const std::array<double, 7> larguras{8, 13, 20, 10, 10, 10, 15};
    const QJsonObject colunas = p["columns"].toObject();
    EXPECT_EQ(colunas.size(), 7);
    for (int c = 0; c < 7; ++c) {
        const QString letra(QChar('A' + c));
        EXPECT_EQ(colunas[letra].toObject()["width"].toDouble(), larguras[c]) << c;
    }

    EXPECT_EQ(valor(p, "A1"), "DECLARAÇÃO");
    EXPECT_EQ(valor(p, "A2"), declaracao);
    // Counts code points, not bytes: the accented letters and the degree sign take two bytes each
    // in UTF-8.
    EXPECT_EQ(saldora::utf8::contar_caracteres(valor(p, "A2")), 257u);
    EXPECT_EQ(valor(p, "A2").find("\u00BA"), std::string::npos);
    // No instant is passed to cria_planilha in this test, so the title's year has to come from the
    // clock.
    EXPECT_EQ(valor(p, "A4"), titulo_de(ano_do_relogio()));
    const std::array<const char*, 7> cabecalhos{
        "Cód. Conta Contábil", "Descrição da Conta Contábil",    "Conta Bancária Associada",
        "Saldo Contábil - R$", "Saldo no Extrato Bancário - R$", "Diferença - R$",
        "Observação"};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(valor(p, ref(c, 5)), cabecalhos[c]);
    }

    // The gap in the list takes no row; balances stay text exactly as printed.
    EXPECT_EQ(valor(p, "C6"), "CEF - CONTA CORRENTE - 1234-5/000.123.456-7");
    EXPECT_EQ(valor(p, "E6"), "1.234.567,89");
    EXPECT_EQ(valor(p, "C7"), "BANRISUL - FUNDO DE INVESTIMENTO - 06.1234567.0-8");
    EXPECT_EQ(valor(p, "E7"), "10,00");
    // "s" is openpyxl's type for text. It matters most for E6 and E7, which must not have been
    // turned into numbers.
    for (const char* r : {"A1", "A2", "A4", "A5", "E5", "C6", "E6", "C7", "E7"}) {
        EXPECT_EQ(celula(p, r)["type"].toString(), "s") << r;
    }

    // Every cell of A1:G7 is in the file, values or formatted blanks, and
    // nothing else; the empty cells and row 3 hold no value.
    EXPECT_EQ(refs_presentes(p), refs_do_bloco(7));
    // The 14 cells that carry text; the other 35 of the block must be there for their format, with
    // a null value.
    const std::set<std::string> com_valor{"A1", "A2", "A4", "A5", "B5", "C5", "D5",
                                          "E5", "F5", "G5", "C6", "E6", "C7", "E7"};
    for (const std::string& r : refs_do_bloco(7)) {
        if (!com_valor.count(r)) {
            EXPECT_TRUE(celula(p, r)["value"].isNull()) << r;
        }
    }
}

TEST(Planilha, FormatoDeCadaCelulaDoBloco) {
    PastaTeste pasta;
    cria_planilha({r1, r2}, pasta.str());
    const QJsonObject p = ler(pasta.planilha());

    enum Classe { a1, a4, texto, tabela, saldo };
    // The order of the tests decides: A1 and A4 are taken out before the rest of rows 1 to 4 falls
    // to `texto`, and E5, a heading, falls to `tabela` because `saldo` starts below row 5. So E5
    // expects no horizontal alignment and E6 expects "right".
    const auto classe_de = [](int c, int l) {
        if (l == 1 && c == 0) return a1;
        if (l == 4 && c == 0) return a4;
        if (l < 5) return texto;
        if (l > 5 && c == 4) return saldo;
        return tabela;
    };
    for (int l = 1; l <= 7; ++l) {
        for (int c = 0; c < 7; ++c) {
            const std::string r = ref(c, l);
            const Classe k = classe_de(c, l);
            const QJsonObject cel = celula(p, r);
            const QJsonObject fonte = cel["font"].toObject();
            const QJsonObject alinhamento = cel["alignment"].toObject();
            const QJsonObject borda = cel["border"].toObject();
            SCOPED_TRACE(r);

            EXPECT_EQ(fonte["sz"].toDouble(), 10.0);
            EXPECT_EQ(fonte["b"].toBool(), k == a1);
            EXPECT_FALSE(fonte["i"].toBool());
            // A4 alone has a colour of its own, written as alpha, red, green, blue: FFFF0000 is
            // opaque red.
            const QJsonObject cor = fonte["color"].toObject();
            if (k == a4) {
                EXPECT_EQ(cor["type"].toString(), "rgb");
                EXPECT_EQ(cor["value"].toString(), "FFFF0000");
            } else {
                EXPECT_NE(cor["type"].toString(), "rgb");  // the default font's colour
            }

            // A null pointer stands for "no horizontal alignment set", which the reader must
            // report as null and not as an explicit "left".
            const char* horizontal = k == a1 ? "center" : k == saldo ? "right" : nullptr;
            if (horizontal) {
                EXPECT_EQ(alinhamento["horizontal"].toString(), horizontal);
            } else {
                EXPECT_TRUE(alinhamento["horizontal"].isNull());
            }
            EXPECT_EQ(alinhamento["vertical"].toString(), "center");
            EXPECT_EQ(alinhamento["wrap"].toBool(), k != a1);

            // The border begins with the heading row and covers blank cells too, such as A6, so
            // the table is closed on every side.
            const bool com_borda = l >= 5;
            for (const char* lado : {"left", "right", "top", "bottom"}) {
                const QJsonValue estilo = borda[lado].toObject()["style"];
                if (com_borda) {
                    EXPECT_EQ(estilo.toString(), "thin") << lado;
                    EXPECT_NE(borda[lado].toObject()["color"].toObject()["type"].toString(), "rgb");
                } else {
                    EXPECT_TRUE(estilo.isNull()) << lado;
                }
            }
            EXPECT_TRUE(borda["diagonal"].isNull());
            EXPECT_EQ(cel["number_format"].toString(), "General");
            EXPECT_TRUE(cel["fill"].isNull());
        }
    }
}

// 15 points per full ten code points of the row's longest text; row 2 has
// the three lines its declaration wraps to across A:G, rows 1, 3 and 4 keep
// the sheet's default height.
TEST(Planilha, AlturaDasLinhasPelosCaracteresMaisLongos) {
    struct Caso {
        std::string origem, conta, saldo;
        double altura;
    };
    std::string emojis;
    for (int i = 0; i < 14; ++i) {
        emojis += "\U0001F600";
    }
    const std::vector<Caso> casos{
        {"CEF - CONTA CORRENTE - ", std::string(16, '9'), "1,00", 45},  // C: 39
        {"CEF - CONTA CORRENTE - ", std::string(17, '9'), "1,00", 60},  // C: 40
        {"ção ção ção ção ção ção ção ção ", "çãoçãoç", "1,00", 45},    // 39 cp, 60 bytes
        {"BANCO DO BRASIL - ", "12", std::string(50, '9'), 75},         // E wins
        {"BANRISUL - ", "linha\nquebrada ao meio ", "0,00", 45},        // \n counts
        {"CEF - ", emojis, "0,00", 30},  // 20 code points, 34 UTF-16 units, 62 bytes
    };
    DadosTemporarios dados;
    for (const Caso& c : casos) {
        dados.push_back(InfExtraida{c.origem, c.conta, c.saldo});
    }
    PastaTeste pasta;
    cria_planilha(dados, pasta.str());
    const std::map<int, double> a = alturas(ler(pasta.planilha()));

    EXPECT_EQ(a.size(), 2 + casos.size());  // row 2 and rows 5 to L only
    EXPECT_EQ(a.at(2), 45.0);
    EXPECT_EQ(a.at(5), 45.0);
    for (std::size_t i = 0; i < casos.size(); ++i) {
        EXPECT_EQ(a.at(6 + static_cast<int>(i)), casos[i].altura) << "registro " << i + 1;
    }
}

TEST(Planilha, ListaSemRegistrosDaSoAsLinhasUmACinco) {
    for (const DadosTemporarios& dados :
         {DadosTemporarios{}, DadosTemporarios{std::nullopt, std::nullopt}}) {
        PastaTeste pasta;
        cria_planilha(dados, pasta.str());
        const QJsonObject p = ler(pasta.planilha());
        EXPECT_EQ(refs_presentes(p), refs_do_bloco(5));
        EXPECT_EQ(alturas(p), (std::map<int, double>{{2, 45.0}, {5, 45.0}}));
        for (const std::string& r : refs_do_bloco(5)) {
            EXPECT_NE(celula(p, r)["alignment"].toObject()["horizontal"].toString(), "right") << r;
        }
        EXPECT_EQ(celula(p, "E5")["border"].toObject()["bottom"].toObject()["style"], "thin");
    }
}

TEST(Planilha, TituloNomeiaTrintaEUmDeDezembroDoAnoAnterior) {
    struct Caso {
        std::time_t agora;
        int ano;
    };
    // The first and the last second of 2025 must both name 2024, and the start of 2000 must name
    // 1999. The instants are built in local time, so a title worked out in UTC would fail wherever
    // the two differ: at UTC-3, 23:59:59 on 31 December is already the next year in UTC.
    for (const Caso& c : {Caso{instante_local(2025, 1, 1, 0, 0, 0), 2025},
                          Caso{instante_local(2025, 12, 31, 23, 59, 59), 2025},
                          Caso{instante_local(2000, 1, 1, 0, 0, 1), 2000}}) {
        PastaTeste pasta;
        cria_planilha({r1}, pasta.str(), c.agora);
        EXPECT_EQ(valor(ler(pasta.planilha()), "A4"), titulo_de(c.ano));
    }
}

// A record that lacks a field stops everything: no file, the earlier one
// untouched, no provisional file left behind, and the field's name as text.
TEST(Planilha, RegistroSemCampoNaoTocaNaPlanilhaAnterior) {
    struct Caso {
        DadosTemporarios dados;
        std::string texto;
    };
    // The cases fix which absence is reported. The gap in the first is passed over and the fourth
    // entry is named; in the second, the account comes before the balance within one record; in
    // the third, the first record's balance comes before the second record's account.
    const std::vector<Caso> casos{
        {{r1, r2, std::nullopt, InfExtraida{"CEF - ", "1", std::nullopt}, r1}, "'saldo'"},
        {{r1, InfExtraida{"CEF - ", std::nullopt, std::nullopt}}, "'conta_referencia'"},
        {{InfExtraida{"CEF - ", "1", std::nullopt}, InfExtraida{"CEF - ", std::nullopt, "1"}},
         "'saldo'"},
    };
    for (const Caso& c : casos) {
        PastaTeste pasta;
        cria_planilha({r2}, pasta.str());
        // The bytes are taken before the failing call and compared whole afterwards, so even a
        // rewrite with equal contents but different packaging would show.
        const std::string antes = t::ler_arquivo(pasta.planilha());
        EXPECT_EQ(erro_de(c.dados, pasta.str()), c.texto);
        EXPECT_TRUE(t::ler_arquivo(pasta.planilha()) == antes) << "a planilha anterior mudou";
        EXPECT_EQ(pasta.nomes(), std::set<std::string>{"conciliação.xlsx"});
        // The time locale is chosen before the records are looked at and stays chosen when the
        // call fails.
        if (!t::no_windows) {  // Windows selects no locale
            EXPECT_EQ(locale_tempo(), "pt_BR.UTF-8");
        }
    }
}

// Texts the writer cannot store: too long (its own text), or not UTF-8.
TEST(Planilha, TextoRecusadoNaoTocaNaPlanilhaAnterior) {
    struct Caso {
        InfExtraida registro;
        std::string texto;
    };
    // A cell holds at most 32,767 characters. The balance of 32,768 is one too many by itself,
    // while the account passes the limit once joined to its prefix. "\xC3" opens a two-byte
    // sequence that never ends. The last text needs its explicit length of 4, since building it
    // from the literal alone would stop at the NUL and drop it.
    const std::vector<Caso> casos{
        {InfExtraida{"CEF - ", "1", std::string(32768, '9')},
         lxw_strerror(LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)},
        {InfExtraida{"CEF - ", "ç" + std::string(32767, '9'), "1,00"},
         lxw_strerror(LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)},
        {InfExtraida{"CEF - ", "1\xC3", "1,00"}, "Texto inválido (não é UTF-8) na célula C7."},
        {InfExtraida{"CEF - ", "1", std::string("1,0\0", 4)},
         "Texto inválido (não é UTF-8) na célula E7."},
    };
    for (const Caso& c : casos) {
        PastaTeste pasta;
        cria_planilha({r2}, pasta.str());
        const std::string antes = t::ler_arquivo(pasta.planilha());
        // r1 goes first and is valid, which puts the refused record in row 7, the row the messages
        // name.
        EXPECT_EQ(erro_de({r1, c.registro}, pasta.str()), c.texto);
        EXPECT_TRUE(t::ler_arquivo(pasta.planilha()) == antes) << "a planilha anterior mudou";
        EXPECT_EQ(pasta.nomes(), std::set<std::string>{"conciliação.xlsx"});
    }
}

TEST(Planilha, PastaInexistenteDaOErroDoSistema) {
    PastaTeste pasta;
    const fs::path sumida = fs::path(pasta.str()) / "sumida";
    // Exactly the system's text, with no prefix or path, and the missing folder must not be
    // created along the way.
    EXPECT_EQ(erro_de({r1}, sumida.string()), std::strerror(ENOENT));
    EXPECT_FALSE(fs::exists(sumida));
}

// Runs in a death-test child, as a user whom the folder's permissions bind
// (root drops to "nobody"): prints the error of a write into `pasta`.
[[noreturn]] void grava_sem_privilegios(const std::string& pasta) {
    // Exit code 2 keeps a child that could not drop its privileges apart from one that ran the
    // write: the test expects 0, so it fails instead of passing for the wrong reason.
    if (!t::continuar_sem_privilegios(fs::path(pasta))) {
        std::fputs("não foi possível passar ao usuário nobody", stderr);
        std::_Exit(2);
    }
    // stderr is unbuffered, so the text reaches the parent although _Exit flushes nothing.
    std::fputs(erro_de({r1}, pasta).c_str(), stderr);
    std::_Exit(0);
}

TEST(Planilha, PastaSomenteLeituraDaOErroDoSistema) {
    if (t::no_windows) {
        GTEST_SKIP() << "o Windows ignora o atributo somente leitura das pastas";
    }
    PastaTeste pasta;
    if (const std::string motivo = t::inalcancavel_para_outros(pasta.str()); !motivo.empty()) {
        GTEST_SKIP() << motivo;
    }
    cria_planilha({r2}, pasta.str());
    const std::string antes = t::ler_arquivo(pasta.planilha());
    fs::permissions(pasta.str(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EXIT(grava_sem_privilegios(pasta.str()), ::testing::ExitedWithCode(0),
                std::string("^") + std::strerror(EACCES) + "$");
    fs::permissions(pasta.str(), fs::perms::owner_all);
    EXPECT_TRUE(t::ler_arquivo(pasta.planilha()) == antes) << "a planilha anterior mudou";
    EXPECT_EQ(pasta.nomes(), std::set<std::string>{"conciliação.xlsx"});
}

// The file is complete when the rename over the target fails: the system's
// text, the folder named "conciliação.xlsx" untouched, no provisional file.
TEST(Planilha, DestinoQueEPastaDaOErroDoSistema) {
    PastaTeste pasta;
    fs::create_directory(pasta.planilha());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // write is tried. It also keeps the folder from being empty.
    std::ofstream(pasta.planilha() / "dentro.txt") << "intacto";
    EXPECT_EQ(erro_de({r1}, pasta.str()), std::strerror(EISDIR));
    EXPECT_EQ(t::ler_arquivo(pasta.planilha() / "dentro.txt"), "intacto");
    EXPECT_EQ(pasta.nomes(), std::set<std::string>{"conciliação.xlsx"});
}

// Runs in a death-test child: a file size limit makes every write past
// `limite` bytes fail as on a full disk. Exits 0 when the write was refused.
[[noreturn]] void grava_com_limite(const DadosTemporarios& dados, const std::string& pasta,
                                   std::uintmax_t limite) {
    // Set in the child because the limit holds for the whole process; in the parent it would also
    // hit the tests that follow.
    t::limitar_tamanho_arquivos(limite);
    const std::string texto = erro_de(dados, pasta);
    std::fputs(texto.c_str(), stderr);
    std::_Exit(texto == "(sem erro)" ? 1 : 0);
}

// A disk that fills up while the package is written must leave the earlier
// workbook exactly as it was, whether the package itself or the writer's
// scratch files run out of room (the writer does not see the latter).
TEST(Planilha, DiscoCheioNoMeioDaGravacaoPreservaAAnterior) {
    if (t::no_windows) {
        GTEST_SKIP() << "o Windows não tem limite de tamanho de arquivo por processo";
    }
    PastaTeste pasta;
    cria_planilha({r2}, pasta.str());
    const std::string antes = t::ler_arquivo(pasta.planilha());
    // Parentheses choose the constructor that takes a count: 2000 copies of r1, enough for the
    // output to pass the limits below.
    const DadosTemporarios muitos(2000, r1);
    // Each limit lets more bytes through before a write fails. The earlier workbook must survive
    // at every one, and either message is accepted.
    for (const std::uintmax_t limite : {4096u, 8192u, 16384u, 32768u}) {
        EXPECT_EXIT(grava_com_limite(muitos, pasta.str(), limite), ::testing::ExitedWithCode(0),
                    "incompleta|File too large")
            << limite;
        EXPECT_TRUE(t::ler_arquivo(pasta.planilha()) == antes) << "a planilha anterior mudou";
        EXPECT_EQ(pasta.nomes(), std::set<std::string>{"conciliação.xlsx"});
    }
}

// Runs in a death-test child, where the locale cannot be found.
[[noreturn]] void grava_sem_locale(const std::string& pasta, const std::string& locales_vazios) {
    // An earlier test in the same process may have left pt_BR selected, so the child starts from
    // "C" and then points the locale search at an empty folder.
    std::setlocale(LC_TIME, "C");
    t::definir_variavel("LOCPATH", locales_vazios);
    // This record would fail with 'saldo' if the records were checked first, so the locale message
    // proves the order.
    const DadosTemporarios sem_saldo{InfExtraida{"CEF - ", "1", std::nullopt}};
    std::fputs(erro_de(sem_saldo, pasta).c_str(), stderr);
    std::_Exit(0);
}

// Without the locale nothing else is tried, not even the records.
TEST(Planilha, SemLocaleFalhaAntesDosRegistros) {
    if (t::no_windows) {
        GTEST_SKIP() << "no Windows o nome do mês vem da tabela do programa, sem locale";
    }
    PastaTeste pasta;
    PastaTeste vazia;
    cria_planilha({r2}, pasta.str());
    const std::string antes = t::ler_arquivo(pasta.planilha());
    EXPECT_EXIT(grava_sem_locale(pasta.str(), vazia.str()), ::testing::ExitedWithCode(0),
                "^O locale \"pt_BR.UTF-8\" não está instalado neste sistema.$");
    EXPECT_TRUE(t::ler_arquivo(pasta.planilha()) == antes) << "a planilha anterior mudou";
    EXPECT_EQ(pasta.nomes(), std::set<std::string>{"conciliação.xlsx"});
}

TEST(Planilha, LocaleDeTempoFicaSelecionadoSoParaOTempo) {
    if (t::no_windows) {
        GTEST_SKIP() << "no Windows o nome do mês vem da tabela do programa, sem locale";
    }
    PastaTeste pasta;
    // Copied before the calls below, which may overwrite the buffer that setlocale returns.
    const std::string numerico = std::setlocale(LC_NUMERIC, nullptr);
    // Starting from "C" makes the later check show that cria_planilha itself selected the locale.
    std::setlocale(LC_TIME, "C");
    cria_planilha({r1}, pasta.str());
    EXPECT_EQ(locale_tempo(), "pt_BR.UTF-8");
    // LC_NUMERIC must stay as it was: under pt_BR, C formatting would write a comma as the decimal
    // separator throughout the process.
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), numerico);
}

TEST(Planilha, SegundaExecucaoSubstituiAPrimeira) {
    PastaTeste pasta;
    // Three records fill rows 6 to 8 and the second run has one, so leftover rows would show up in
    // the comparison with refs_do_bloco(6).
    cria_planilha({r1, r1, r1}, pasta.str());
    // The new file must take over this mode. The change of permissions does not count as an edit
    // either, since no kept copy appears below.
    fs::permissions(pasta.planilha(), fs::perms(0640));
    cria_planilha({r2}, pasta.str());
    const QJsonObject p = ler(pasta.planilha());
    EXPECT_EQ(valor(p, "C6"), "BANRISUL - FUNDO DE INVESTIMENTO - 06.1234567.0-8");
    EXPECT_EQ(refs_presentes(p), refs_do_bloco(6));
    EXPECT_EQ(pasta.nomes(), std::set<std::string>{"conciliação.xlsx"});
    if (!t::no_windows) {  // the earlier file's permissions, which Windows lacks
        EXPECT_EQ(fs::status(pasta.planilha()).permissions() & fs::perms::mask, fs::perms(0640));
    }
}

// A workbook the accountant changed is kept beside the new one, named after
// its last change; one nobody changed since the program wrote it is replaced;
// a second change kept in the same minute takes the next free name.
TEST(Planilha, PlanilhaEditadaEGuardadaAoLadoDaNova) {
    PastaTeste pasta;
    const std::time_t quando = instante_local(2026, 12, 18, 14, 30, 59);
    const std::string editada = "conciliação (editada em 18-12-2026 14h30).xlsx";
    const std::string editada2 = "conciliação (editada em 18-12-2026 14h30) (2).xlsx";

    EXPECT_EQ(cria_planilha({r1}, pasta.str()).guardada, "");
    editar(pasta.planilha(), "1.1.1.01", quando);
    EXPECT_EQ(cria_planilha({r2}, pasta.str()).guardada, editada);
    EXPECT_EQ(pasta.nomes(), (std::set<std::string>{"conciliação.xlsx", editada}));
    const QJsonObject guardada =
        ler(pasta.planilha().parent_path() / saldora::caminho_utf8(editada));
    EXPECT_EQ(valor(guardada, "A6"), "1.1.1.01");
    EXPECT_EQ(valor(guardada, "C6"), "CEF - CONTA CORRENTE - 1234-5/000.123.456-7");
    EXPECT_EQ(valor(ler(pasta.planilha()), "C6"),
              "BANRISUL - FUNDO DE INVESTIMENTO - 06.1234567.0-8");

    EXPECT_EQ(cria_planilha({r1}, pasta.str()).guardada, "");
    EXPECT_EQ(pasta.nomes(), (std::set<std::string>{"conciliação.xlsx", editada}));

    editar(pasta.planilha(), "2.2.2.02", quando);
    EXPECT_EQ(cria_planilha({r2}, pasta.str()).guardada, editada2);
    EXPECT_EQ(pasta.nomes(), (std::set<std::string>{"conciliação.xlsx", editada, editada2}));
    EXPECT_EQ(valor(ler(pasta.planilha().parent_path() / saldora::caminho_utf8(editada2)), "A6"),
              "2.2.2.02");
}

// A file of that name that the program did not write (no mark, or not a
// workbook at all) may be somebody's work too: it is kept, byte for byte.
TEST(Planilha, ArquivoSemMarcaTambemEGuardado) {
    const std::string sem_marca = [] {
        PastaTeste outra;
        const fs::path p = outra.planilha();
        const t::ResultadoComando r =
            t::executar({SALDORA_PYTHON, "-c",
                         "import sys, openpyxl\nwb = openpyxl.Workbook()\nwb.active['A1'] = 'x'\n"
                         "wb.save(sys.argv[1])",
                         t::caminho_de_ferramenta(p)});
        return r.codigo == 0 ? t::ler_arquivo(p) : std::string("falhou");
    }();
    for (const std::string& conteúdo : {sem_marca, std::string("anotações do contador\n")}) {
        PastaTeste pasta;
        t::gravar_arquivo(pasta.planilha(), conteúdo);
        const std::time_t quando = instante_local(2027, 1, 5, 9, 7, 0);
        fs::last_write_time(pasta.planilha(), fs::file_time_type::clock::from_sys(
                                                  std::chrono::system_clock::from_time_t(quando)));
        const std::string nome = "conciliação (editada em 05-01-2027 09h07).xlsx";
        EXPECT_EQ(cria_planilha({r1}, pasta.str()).guardada, nome);
        EXPECT_TRUE(t::ler_arquivo(pasta.planilha().parent_path() / saldora::caminho_utf8(nome)) ==
                    conteúdo);
        EXPECT_EQ(valor(ler(pasta.planilha()), "C6"),
                  "CEF - CONTA CORRENTE - 1234-5/000.123.456-7");
    }
}

// The page prints A4 landscape: the used block, one page wide and as many
// pages down as it takes, the table's header row on each, centred.
TEST(Planilha, ImpressaoA4DeitadaUmaPaginaDeLargura) {
    PastaTeste pasta;
    cria_planilha({r1, std::nullopt, r2}, pasta.str());
    const QJsonObject impressao = ler(pasta.planilha())["print"].toObject();
    EXPECT_EQ(impressao["paper"].toInt(), 9);
    EXPECT_EQ(impressao["orientation"].toString(), "landscape");
    EXPECT_EQ(impressao["area"].toString(), "$A$1:$G$7");
    EXPECT_TRUE(impressao["fit"].toBool());
    EXPECT_EQ(impressao["fit_width"].toInt(), 1);
    EXPECT_EQ(impressao["fit_height"].toInt(), 0);
    EXPECT_EQ(impressao["title_rows"].toString(), "$5:$5");
    EXPECT_TRUE(impressao["center_h"].toBool());
}

namespace {

const InfExtraida r3{"BANCO DO BRASIL - CONTA CORRENTE - ", "1234-5/56789-X", "-3,50"};
const InfExtraida r4{"BANRISUL - CONTA CORRENTE - ", "0815/06.054321.0-9", "0,00"};

std::string conta(const InfExtraida& r) { return r.origem + *r.conta_referencia; }

}  // namespace

// The accountant filled rows of r1, r2 and r3 (a number with its format, a
// formula saved with its value, and an overwritten balance); the next run
// has r3, a new account r4, and r1, but no r2. Each account's entries land
// in its new row in the table's format, the formula as its value; E stays
// the statement's; r2's row is told in the details, as is the formula.
TEST(Planilha, LancamentosDoContadorVaoParaAsLinhasDasMesmasContas) {
    PastaTeste pasta;
    cria_planilha({r1, r2, r3}, pasta.str());
    const std::time_t quando = instante_local(2026, 12, 18, 14, 30, 0);
    preencher(pasta.planilha(),
              R"({"A6": "1.1.1.01", "B6": "Caixa Econômica — movimento",
                  "D6": {"numero": 1234567.89, "formato": "#,##0.00"},
                  "F6": {"formula": "D6-1234567.89", "valor": 0}, "G6": "conferido",
                  "A7": "1.1.1.02", "G7": "conta encerrada",
                  "A8": "1.1.1.03", "E8": "999,99"})",
              quando);

    const saldora::processo::ResultadoPlanilha resultado = cria_planilha({r3, r4, r1}, pasta.str());
    const std::string guardada = "conciliação (editada em 18-12-2026 14h30).xlsx";
    EXPECT_EQ(resultado.guardada, guardada);
    EXPECT_EQ(resultado.linhas_levadas, 2u);
    EXPECT_EQ(saldora::processo::aviso_planilha_anterior(resultado),
              "Os dados que você preencheu em 2 linhas foram levados para a nova planilha; a "
              "planilha anterior foi guardada como \"" +
                  guardada + "\".");
    ASSERT_EQ(resultado.notas.size(), 2u);
    EXPECT_EQ(resultado.notas[0],
              "A fórmula da célula F6 da planilha anterior (conta \"" + conta(r1) +
                  "\") foi levada como o valor que mostrava, não como fórmula.");
    EXPECT_EQ(resultado.notas[1], "A conta \"" + conta(r2) +
                                      "\" não está nos extratos desta vez: o que foi preenchido "
                                      "na linha 7 da planilha anterior ficou só nela.");

    const QJsonObject p = ler(pasta.planilha());
    EXPECT_EQ(valor(p, "C6"), conta(r3));
    EXPECT_EQ(valor(p, "A6"), "1.1.1.03");
    EXPECT_EQ(valor(p, "E6"), "-3,50");
    EXPECT_EQ(valor(p, "C7"), conta(r4));
    for (const char* vazia : {"A7", "B7", "D7", "F7", "G7"}) {
        EXPECT_TRUE(celula(p, vazia)["value"].isNull()) << vazia;
    }
    EXPECT_EQ(valor(p, "C8"), conta(r1));
    EXPECT_EQ(valor(p, "A8"), "1.1.1.01");
    EXPECT_EQ(valor(p, "B8"), "Caixa Econômica — movimento");
    EXPECT_EQ(celula(p, "D8")["value"].toDouble(), 1234567.89);
    EXPECT_EQ(celula(p, "D8")["type"].toString(), "n");
    EXPECT_EQ(celula(p, "D8")["number_format"].toString(), "#,##0.00");
    EXPECT_EQ(celula(p, "F8")["value"].toDouble(), 0.0);
    EXPECT_EQ(celula(p, "F8")["type"].toString(), "n");
    EXPECT_EQ(valor(p, "G8"), "conferido");
    EXPECT_EQ(refs_presentes(p), refs_do_bloco(8));
    for (const char* levada : {"A6", "A8", "B8", "D8", "F8", "G8"}) {
        const QJsonObject cel = celula(p, levada);
        EXPECT_EQ(cel["border"].toObject()["left"].toObject()["style"].toString(), "thin")
            << levada;
        EXPECT_EQ(cel["font"].toObject()["sz"].toDouble(), 10.0) << levada;
        EXPECT_TRUE(cel["alignment"].toObject()["horizontal"].isNull()) << levada;
    }

    // The kept workbook still has r2's row; a rerun over the new workbook,
    // which nobody changed, carries nothing and keeps nothing more.
    const QJsonObject anterior =
        ler(pasta.planilha().parent_path() / saldora::caminho_utf8(guardada));
    EXPECT_EQ(valor(anterior, "G7"), "conta encerrada");
    const auto de_novo = cria_planilha({r3, r4, r1}, pasta.str());
    EXPECT_EQ(de_novo.guardada, "");
    EXPECT_EQ(valor(ler(pasta.planilha()), "A8"), "");
}

// A workbook without the program's mark is read alike when its sheet has
// the table's header row (wherever it stands), and is kept untouched and
// unread otherwise.
TEST(Planilha, PlanilhaSemMarcaSoELidaComOCabecalhoDaTabela) {
    struct Caso {
        const char* nome;
        bool com_cabecalho;
    };
    for (const Caso& caso : {Caso{"com cabeçalho", true}, Caso{"sem cabeçalho", false}}) {
        SCOPED_TRACE(caso.nome);
        PastaTeste pasta;
        const std::string script =
            std::string("import sys, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n") +
            "cab = ['Cód. Conta Contábil', 'Descrição da Conta Contábil', "
            "'Conta Bancária Associada', 'Saldo Contábil - R$', "
            "'Saldo no Extrato Bancário - R$', 'Diferença - R$', 'Observação']\n" +
            (caso.com_cabecalho ? "" : "cab[6] = 'Notas'\n") +
            "for i, t in enumerate(cab): ws.cell(row=3, column=i + 1, value=t)\n"
            "ws['C4'] = sys.argv[2]\nws['A4'] = '9.9.9'\nws['D4'] = 12.5\n"
            "wb.save(sys.argv[1])";
        const t::ResultadoComando r = t::executar(
            {SALDORA_PYTHON, "-c", script, t::caminho_de_ferramenta(pasta.planilha()), conta(r2)},
            true);
        ASSERT_EQ(r.codigo, 0) << r.saida;
        const std::string antes = t::ler_arquivo(pasta.planilha());

        const auto resultado = cria_planilha({r2}, pasta.str());
        EXPECT_FALSE(resultado.guardada.empty());
        EXPECT_EQ(resultado.linhas_levadas, caso.com_cabecalho ? 1u : 0u);
        const QJsonObject p = ler(pasta.planilha());
        EXPECT_EQ(valor(p, "A6"), caso.com_cabecalho ? "9.9.9" : "");
        EXPECT_EQ(celula(p, "D6")["value"].toDouble(), caso.com_cabecalho ? 12.5 : 0.0);
        EXPECT_TRUE(t::ler_arquivo(pasta.planilha().parent_path() /
                                   saldora::caminho_utf8(resultado.guardada)) == antes);
    }
}

namespace {

std::vector<char> zip_hostil(const std::vector<std::string>& argumentos) {
    PastaTeste pasta;
    std::vector<std::string> comando{SALDORA_PYTHON, ZIP_HOSTIL,
                                     t::caminho_de_ferramenta(pasta.planilha())};
    comando.insert(comando.end(), argumentos.begin(), argumentos.end());
    const t::ResultadoComando r = t::executar(comando, true);
    if (r.codigo != 0) {
        throw std::runtime_error("zip_hostil.py falhou: " + r.saida);
    }
    const std::string bytes = t::ler_arquivo(pasta.planilha());
    return {bytes.begin(), bytes.end()};
}

}  // namespace

// A package is read only within a bound on its parts and on what they
// inflate to in all: entries that all point at one big deflate stream, or
// more parts than any workbook has, stop the reading at once, having handed
// over at most what fits in the bound.
TEST(Planilha, PacoteHostilParaDentroDosLimites) {
    struct Caso {
        std::vector<std::string> argumentos;
        bool lido;
        std::size_t partes_no_maximo;
    };
    const std::vector<Caso> casos{
        {{"partes", "64"}, true, 64},
        {{"partes", "65"}, false, 0},
        {{"sobreposto", "200", "100"}, false, 0},  // 200 entries of 100 MB each
        {{"sobreposto", "60", "1"}, false, 32},    // 1 MB each, 60 MB in all
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.argumentos[0] + " " + caso.argumentos[1]);
        std::size_t partes = 0;
        std::size_t bytes = 0;
        const bool lido = saldora::processo::ler_partes_zip(
            zip_hostil(caso.argumentos), [&](std::string_view, const std::string& conteúdo) {
                ++partes;
                bytes += conteúdo.size();
            });
        EXPECT_EQ(lido, caso.lido);
        EXPECT_LE(partes, caso.partes_no_maximo);
        EXPECT_LE(bytes, saldora::processo::limite_total_zip);
    }

    // Planted as the earlier workbook, such a package is not the program's:
    // it is kept as it is, and the new workbook written.
    PastaTeste pasta;
    const std::vector<char> hostil = zip_hostil({"sobreposto", "200", "100"});
    t::gravar_arquivo(pasta.planilha(), std::string(hostil.begin(), hostil.end()));
    const auto resultado = cria_planilha({r1}, pasta.str());
    EXPECT_FALSE(resultado.guardada.empty());
    EXPECT_EQ(resultado.linhas_levadas, 0u);
    EXPECT_EQ(valor(ler(pasta.planilha()), "C6"), conta(r1));
}

// Printed by LibreOffice (with Carlito standing in for Calibri): every page
// is A4 landscape and holds the table's first and last columns under the
// repeated header row, and the first page shows the whole declaration
// between the heading and the title, over neither.
TEST(Planilha, ImpressaoPeloLibreOfficeMostraADeclaracaoInteira) {
    if (t::no_windows) {
        GTEST_SKIP() << "o LibreOffice do teste é o do Debian";
    }
    PastaTeste pasta;
    DadosTemporarios dados;
    for (int i = 0; i < 40; ++i) {
        dados.push_back(InfExtraida{"CEF - CONTA CORRENTE - ", "1234-5/000." + std::to_string(i),
                                    std::to_string(i) + ",00"});
    }
    cria_planilha(dados, pasta.str());
    t::PastaTemporaria saida{"impressao"};
    const t::ResultadoComando r =
        t::executar({SALDORA_PYTHON, CONFERIR_IMPRESSAO, t::caminho_de_ferramenta(pasta.planilha()),
                     t::caminho_de_ferramenta(saida.caminho())});
    ASSERT_EQ(r.codigo, 0) << r.saida;
    const QJsonObject impressao =
        QJsonDocument::fromJson(QByteArray::fromStdString(r.saida)).object();
    const QJsonArray paginas = impressao["paginas"].toArray();
    EXPECT_GE(paginas.size(), 2);  // 40 rows run down onto more pages
    for (const QJsonValue& v : paginas) {
        const QJsonObject pagina = v.toObject();
        EXPECT_NEAR(pagina["largura"].toDouble(), 842, 1);
        EXPECT_NEAR(pagina["altura"].toDouble(), 595, 1);
        EXPECT_TRUE(pagina["primeira_coluna"].toBool());
        EXPECT_TRUE(pagina["ultima_coluna"].toBool());
    }
    EXPECT_EQ(impressao["declaracao"].toString().toStdString(), declaracao);
    EXPECT_FALSE(impressao["sobre_o_cabecalho"].toBool());
    EXPECT_FALSE(impressao["sobre_o_titulo"].toBool());
}

// Rows of one account pair in order: the first earlier row goes to the
// first new row of that account, the second to the second; one left over is
// told in the details.
TEST(Planilha, ContaRepetidaLevaCadaLinhaNaOrdem) {
    PastaTeste pasta;
    cria_planilha({r1, r1}, pasta.str());
    preencher(pasta.planilha(), R"({"A6": "primeira", "A7": "segunda"})",
              instante_local(2026, 12, 18, 14, 30, 0));
    const auto resultado = cria_planilha({r1}, pasta.str());
    EXPECT_EQ(resultado.linhas_levadas, 1u);
    EXPECT_EQ(valor(ler(pasta.planilha()), "A6"), "primeira");
    ASSERT_EQ(resultado.notas.size(), 1u);
    EXPECT_NE(resultado.notas[0].find("na linha 7 da planilha anterior"), std::string::npos);

    fs::rename(pasta.planilha().parent_path() / saldora::caminho_utf8(resultado.guardada),
               pasta.planilha());
    const auto duas = cria_planilha({r2, r1, r1}, pasta.str());
    EXPECT_EQ(duas.linhas_levadas, 2u);
    const QJsonObject p = ler(pasta.planilha());
    EXPECT_EQ(valor(p, "A7"), "primeira");
    EXPECT_EQ(valor(p, "A8"), "segunda");
}

// A link planted under the workbook's name is never read through: another
// user's declaration elsewhere gives nothing to the new workbook.
TEST(Planilha, LinkNoLugarDaPlanilhaNaoELido) {
    if (t::no_windows) {
        GTEST_SKIP() << "links simbólicos do POSIX";
    }
    PastaTeste alheia;
    cria_planilha({r1}, alheia.str());
    preencher(alheia.planilha(), R"({"A6": "segredo"})", instante_local(2026, 12, 18, 14, 30, 0));
    PastaTeste pasta;
    fs::create_symlink(alheia.planilha(), pasta.planilha());
    const auto resultado = cria_planilha({r1}, pasta.str());
    EXPECT_EQ(resultado.linhas_levadas, 0u);
    EXPECT_EQ(valor(ler(pasta.planilha()), "A6"), "");
}

// The workbook opened and saved again by LibreOffice Calc (its own writer:
// its shared texts, styles and formula with its value) gives the same
// entries.
TEST(Planilha, PlanilhaSalvaPeloCalcLevaOsMesmosDados) {
    if (t::no_windows) {
        GTEST_SKIP() << "o LibreOffice do teste é o do Debian";
    }
    PastaTeste pasta;
    cria_planilha({r1, r2}, pasta.str());
    preencher(pasta.planilha(),
              R"({"A6": "1.1.1.01", "D6": {"numero": 1500.25, "formato": "#,##0.00"},
                  "F6": {"formula": "D6-1", "valor": 1499.25}, "G7": "ok"})",
              instante_local(2026, 12, 18, 14, 30, 0));
    t::PastaTemporaria calc{"calc"};
    const t::ResultadoComando r =
        t::executar({"soffice", "-env:UserInstallation=file://" + (calc / "perfil").string(),
                     "--headless", "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir",
                     (calc / "saida").string(), pasta.planilha().string()},
                    true);
    ASSERT_EQ(r.codigo, 0) << r.saida;
    fs::copy_file(calc / "saida" / saldora::processo::nome_planilha, pasta.planilha(),
                  fs::copy_options::overwrite_existing);

    const auto resultado = cria_planilha({r2, r1}, pasta.str());
    EXPECT_EQ(resultado.linhas_levadas, 2u);
    const QJsonObject p = ler(pasta.planilha());
    EXPECT_EQ(valor(p, "A7"), "1.1.1.01");
    EXPECT_EQ(celula(p, "D7")["value"].toDouble(), 1500.25);
    EXPECT_EQ(celula(p, "D7")["number_format"].toString(), "#,##0.00");
    EXPECT_EQ(celula(p, "F7")["value"].toDouble(), 1499.25);
    EXPECT_EQ(celula(p, "F7")["type"].toString(), "n");
    EXPECT_EQ(valor(p, "G6"), "ok");
}
