// The strict XML reader and the first sheet of a workbook read from its
// parts as Calc and Excel save them: shared texts with runs, inline texts,
// formulas with their saved values, number formats.
#include "processo/planilha/leitura/folha_lida.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "processo/planilha/leitura/xml_simples.hpp"

namespace {

namespace x = saldora::processo::xml;
using saldora::processo::FolhaLida;
using saldora::processo::ler_primeira_folha;
using saldora::processo::PartesPacote;
using saldora::processo::ValorCelula;

// Every event of `doc`, one line each.
std::vector<std::string> eventos(const std::string& doc) {
    // The reader works through doc only as proximo is called, so a flaw late in the text, such as
    // a second root or an unclosed mark, shows only because the loop below goes on to fim. ErroXml
    // is not caught here: it passes to the caller, which the refusal test relies on.
    x::Leitor leitor(doc);
    std::vector<std::string> saida;
    for (auto e = leitor.proximo(); e != x::Leitor::Evento::fim; e = leitor.proximo()) {
        switch (e) {
            case x::Leitor::Evento::abre:
                // A missing k prints as "-", which keeps it apart from an attribute that is
                // present but empty.
                saida.push_back("<" + std::string(leitor.nome()) +
                                " k=" + leitor.atributo("k").value_or("-"));
                break;
            case x::Leitor::Evento::fecha:
                saida.push_back("/" + std::string(leitor.nome()));
                break;
            case x::Leitor::Evento::texto:
                saida.push_back("'" + leitor.texto() + "'");
                break;
            // The loop condition already stops at fim; the case only lets the switch name that
            // value.
            case x::Leitor::Evento::fim:
                break;
        }
    }
    return saida;
}

}  // namespace

TEST(XmlSimples, LeEntidadesCdataPrefixosEMarcasQueSeFecham) {
    // The byte order mark, the declaration, the comment and the final line feed give no event.
    // Prefixes are dropped, so x:k answers to "k", and its value decodes piece by piece: &lt; to
    // <, &#x263A; to U+263A, &#65; to A, &amp; to &. The self-closed b gives both an opening and a
    // closing event, and the CDATA section comes as a text of its own, not joined to "t&u".
    EXPECT_EQ(eventos("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<x:a xmlns:x=\"u\"><!-- c -->"
                      "<b x:k='&lt;&#x263A;&#65;&amp;'/>t&amp;u<![CDATA[<z>]]></x:a>\n"),
              (std::vector<std::string>{"<a k=-", "<b k=<\u263AA&", "/b", "'t&u'", "'<z>'", "/a"}));
}

// Whatever the reader is not sure of ends the reading.
TEST(XmlSimples, RecusaODuvidoso) {
    // Some of these are well-formed XML and still refused: both DOCTYPE documents are, as the
    // reader accepts no document type at all. Among the others, &#1; and the raw \x01 are control
    // characters XML 1.0 forbids, &#xD800; is half a surrogate pair, and \xC3 starts a UTF-8
    // sequence that the next byte does not continue.
    const std::vector<std::string> ruins{
        "",
        "<a>",
        "<a></b>",
        "<a/><b/>",
        "texto<a/>",
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
        "<!DOCTYPE a><a/>",
        "<a>&foo;</a>",
        "<a>&#1;</a>",
        "<a>&#xD800;</a>",
        "<a>&amp</a>",
        "<a x=1/>",
        "<a x='1' x='2'/>",
        "<a x='1'y='2'/>",
        "<a x='<'/>",
        std::string("<a>\x01</a>"),
        "<a>\xC3</a>",
        "<a>]]></a>",
        "<a><!-- x</a>",
        "<a><![CDATA[x</a>",
        [] {  // well-formed, but deeper than any workbook part nests
            std::string fundo;
            // Each pass wraps the text on both sides, giving 65 opening marks and then 65 closing
            // ones. The marks balance, so depth alone can be the reason for the refusal.
            for (int i = 0; i < 65; ++i) {
                fundo.insert(0, "<a>");
                fundo += "</a>";
            }
            return fundo;
        }(),
    };
    for (const std::string& doc : ruins) {
        EXPECT_THROW(eventos(doc), x::ErroXml) << doc;
    }
}

namespace {

const char* const rels_pacote =
    R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
// The first sheet is found through r:id, not sheetId: rId2 leads in rels_livro to
// worksheets/sheet1.xml, taken relative to xl/. "Outra" is there so that reading the wrong sheet
// would show.
const char* const livro =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Conciliação" sheetId="1" state="visible" r:id="rId2"/><sheet name="Outra" sheetId="2" r:id="rId3"/></sheets></workbook>)";
// Targets from the root, as some writers give them.
const char* const rels_livro =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="/xl/styles.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
// Text 0 keeps its trailing space. Text 1 joins its runs "ri" and "co" into "rico"; the phonetic
// text in rPh must stay out of it.
const char* const textos =
    R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2"><si><t xml:space="preserve">simples </t></si><si><r><rPr><b val="true"/></rPr><t>ri</t></r><r><t>co</t></r><rPh sb="0" eb="1"><t>FONETICA</t></rPh></si></sst>)";
// A cell's s counts from 0 within cellXfs: s="1" gives format 164, "#,##0.00", and s="2" gives 14.
// If the xf in cellStyleXfs were counted too, every index would be off by one.
const char* const estilos =
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="164" formatCode="#,##0.00"/></numFmts><cellStyleXfs count="1"><xf numFmtId="7"/></cellStyleXfs><cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164" applyNumberFormat="true"/><xf numFmtId="14"/></cellXfs></styleSheet>)";

// The cells go in unescaped, so a caller can also break the sheet's XML. The order of the parts
// matters: a test below removes the first sheet by its position.
PartesPacote pacote(const std::string& celulas) {
    return {
        {"_rels/.rels", rels_pacote},
        {"xl/workbook.xml", livro},
        {"xl/_rels/workbook.xml.rels", rels_livro},
        {"xl/sharedStrings.xml", textos},
        {"xl/styles.xml", estilos},
        {"xl/worksheets/sheet1.xml",
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
             celulas + "</sheetData></worksheet>"},
        {"xl/worksheets/sheet2.xml",
         "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" "
         "t=\"inlineStr\"><is><t>outra</t></is></c></row>"
         "</sheetData></worksheet>"}};
}

}  // namespace

TEST(FolhaLida, ValoresComoAPlanilhaOsMostra) {
    const auto folha = ler_primeira_folha(pacote(
        R"(<row r="3"><c r="A3" s="0" t="s"><v>0</v></c><c r="B3" t="s"><v>1</v></c>)"
        R"(<c r="C3" t="inlineStr"><is><r><t>em </t></r><r><t>linha</t></r></is></c>)"
        R"(<c r="D3" s="1" t="n"><v>1234.5</v></c><c r="E3" t="str"><f>A3&amp;"x"</f><v>simples x</v></c>)"
        R"(<c r="F3" s="1"><f>D3-1</f><v>1233.5</v></c><c r="G3" t="b"><v>1</v></c>)"
        R"(<c r="H3" t="inlineStr"><is><t>fora</t></is></c></row>)"
        R"(<row><c t="s"><v>0</v></c><c/><c s="2"><v>46000</v></c><c><f>1/0</f></c></row>)"));
    ASSERT_TRUE(folha);
    // Positions are row first, then column, both from 1: {3, 4} is D3.
    const auto em = [&](unsigned l, unsigned c) { return folha->at({l, c}); };
    EXPECT_EQ(em(3, 1).texto, "simples ");
    EXPECT_EQ(em(3, 2).texto, "rico");
    EXPECT_EQ(em(3, 3).texto, "em linha");
    EXPECT_EQ(em(3, 4).tipo, ValorCelula::Tipo::numero);
    EXPECT_EQ(em(3, 4).numero, 1234.5);
    EXPECT_EQ(em(3, 4).formato, "#,##0.00");
    EXPECT_FALSE(em(3, 4).formula);
    EXPECT_EQ(em(3, 5).texto, "simples x");
    EXPECT_TRUE(em(3, 5).formula);
    EXPECT_EQ(em(3, 6).numero, 1233.5);
    EXPECT_TRUE(em(3, 6).formula);
    EXPECT_EQ(em(3, 7).tipo, ValorCelula::Tipo::booleano);
    EXPECT_EQ(folha->count({3, 8}), 0u);  // only A to G
    // A row without its number follows the one before; cells without a
    // reference follow each other; an empty cell holds nothing.
    EXPECT_EQ(em(4, 1).texto, "simples ");
    EXPECT_EQ(folha->count({4, 2}), 0u);
    // The empty cell before it still took column B, so 46000 lands in C. No numFmt describes
    // format 14, so the number itself is checked instead of a format text.
    EXPECT_EQ(em(4, 3).formato_embutido, 14);
    // A formula saved without a value still has an entry, marked as a formula with an empty text,
    // unlike the empty cell in B4.
    EXPECT_TRUE(em(4, 4).formula);
    EXPECT_TRUE(em(4, 4).texto.empty());
}

TEST(FolhaLida, PacoteQueNaoSeLeInteiroNaoDaFolha) {
    const std::vector<std::string> ruins{
        R"(<row r="1"><c r="A1" t="s"><v>7</v></c></row>)",  // no such shared text
        R"(<row r="1"><c r="A2"><v>1</v></c></row>)",        // a cell outside its row
        R"(<row r="1"><c r="A1"><v>1e999</v></c></row>)",    // not a finite number
        R"(<row r="1"><c r="A1"><v>nan</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>1,5</v></c></row>)",
        R"(<row r="0"><c><v>1</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>1</v></row>)",  // not well-formed
    };
    for (const std::string& celulas : ruins) {
        // The refusal must come as an empty result: an ErroXml escaping from the last, malformed
        // sample would fail the test. One bad cell discards the whole sheet.
        EXPECT_FALSE(ler_primeira_folha(pacote(celulas))) << celulas;
    }
    PartesPacote sem_folha = pacote("");
    // Index 5 is xl/worksheets/sheet1.xml. The workbook still names it and sheet2.xml is still
    // there, so this also checks that the reader does not fall back to the second sheet.
    sem_folha.erase(sem_folha.begin() + 5);
    EXPECT_FALSE(ler_primeira_folha(sem_folha));
}
