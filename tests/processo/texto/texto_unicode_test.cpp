// The whitespace set, trimming, collapsing, blanking, upper-casing and NFC of
// recognition, and the "\s" of its patterns agreeing with that set.
#include "processo/texto/texto_unicode.hpp"

#include <gtest/gtest.h>

#include <string>

#include "processo/reconhecimento/busca/regex_pcre2.hpp"
#include "processo/texto/legibilidade.hpp"

namespace u = saldora::processo::unicode;
namespace rx = saldora::processo::regex;

namespace {

// UTF-8 of one code point.
std::string utf8(char32_t c) {
    std::string s;
    // The leading byte carries the high bits and each following byte six more, so U+00A0 becomes
    // C2 A0 and U+3000 becomes E3 80 80. Surrogates and values above 0x10FFFF are not rejected, so
    // the caller has to keep them out.
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

}  // namespace

TEST(EspacoUnicode, ConjuntoIncluiSeparadoresENaoMongol) {
    // The listed values sit at the edges of runs: 0x1C and 0x1F are in while 0x1B is out, and
    // 0x200A is in while 0x200B is out.
    for (char32_t c :
         {U'\t', U'\n', U'\v', U'\f', U'\r', U' ', char32_t{0x1C}, char32_t{0x1F}, char32_t{0x85},
          char32_t{0xA0}, char32_t{0x1680}, char32_t{0x2000}, char32_t{0x200A}, char32_t{0x2028},
          char32_t{0x2029}, char32_t{0x202F}, char32_t{0x205F}, char32_t{0x3000}}) {
        EXPECT_TRUE(u::é_espaço(c)) << std::hex << static_cast<unsigned>(c);
    }
    for (char32_t c : {char32_t{0x08}, char32_t{0x1B}, char32_t{0x21}, char32_t{0x180E},
                       char32_t{0x200B}, char32_t{0xFEFF}, U'a'}) {
        EXPECT_FALSE(u::é_espaço(c)) << std::hex << static_cast<unsigned>(c);
    }
}

// "\s" in a statement pattern matches exactly the characters that trimming
// and collapsing treat as whitespace, over the whole code space.
TEST(EspacoUnicode, BarraSDoPadraoIgualAoConjunto) {
    // Two patterns are needed because the expansion of "\s" differs inside brackets, as
    // ExpansaoSoTocaBarraS shows. The anchors make the one encoded character the whole match.
    const rx::Padrão só_espaço(R"(^\s$)", rx::Padrão::Modo::normal);
    const rx::Padrão em_colchetes(R"(^[\s,]$)", rx::Padrão::Modo::normal);
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // UTF-8 has no valid encoding for surrogates, so utf8() would produce a malformed subject
        // here.
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        const std::string s = utf8(c);
        const bool esperado = u::é_espaço(c);
        // ASSERT stops at the first mismatch; EXPECT could report over a million of them.
        ASSERT_EQ(só_espaço.buscar(s).has_value(), esperado)
            << std::hex << static_cast<unsigned>(c);
        ASSERT_EQ(em_colchetes.buscar(s).has_value(), esperado || c == U',')
            << std::hex << static_cast<unsigned>(c);
    }
}

TEST(EspacoUnicode, ExpansaoSoTocaBarraS) {
    EXPECT_EQ(rx::expandir_espaços(R"(a\sb)"), "a" + std::string(rx::classe_espaço) + "b");
    // The first backslash escapes the second, so the "s" after them is a plain letter. The
    // expansion must step over escapes in pairs to see this.
    EXPECT_EQ(rx::expandir_espaços(R"(\\s\d\*)"), R"(\\s\d\*)");
    // A "]" right after "[" is a literal, so the "\s" is still inside the class and is replaced by
    // the set without its own brackets.
    EXPECT_EQ(rx::expandir_espaços(R"([]\s])"),
              "[]" + std::string(rx::classe_espaço.substr(1, rx::classe_espaço.size() - 2)) + "]");
    EXPECT_THROW(rx::expandir_espaços(R"(\S)"), std::logic_error);
}

TEST(TextoUnicode, AparaSoAsPontas) {
    EXPECT_EQ(u::aparar(""), "");
    EXPECT_EQ(u::aparar(" \t\n"), "");
    EXPECT_EQ(u::aparar("\x1c"
                        "\u00a0 a  b\u3000\n\x1f"),
              "a  b");
    // U+180E is not whitespace here.
    EXPECT_EQ(u::aparar("\u180e a \u180e"), "\u180e a \u180e");
}

TEST(TextoUnicode, ColapsaCadaCorridaEmUmEspaco) {
    EXPECT_EQ(u::colapsar_espaços(""), "");
    // Each run becomes one blank, also at the ends: the two newlines and the blank give the
    // leading one, U+2028 the trailing one. Trimming is a separate step.
    EXPECT_EQ(u::colapsar_espaços("\n\n a\t\x1d\u00a0b\u2028"), " a b ");
    EXPECT_EQ(u::colapsar_espaços("a\u180eb"), "a\u180eb");
    EXPECT_EQ(u::colapsar_espaços("ção  é"), "ção é");
}

TEST(TextoUnicode, BranqueiaUmEspacoPorCaractere) {
    EXPECT_EQ(u::branquear("CURTO-PRAZO."), "CURTO PRAZO ");
    // "Ç" and "Ã" take two bytes each but give one blank each, so the result keeps the character
    // count, not the byte count.
    EXPECT_EQ(u::branquear("AÇÃO 1/2"), "A  O 1 2");
    EXPECT_EQ(u::branquear("a\n\tZ9"), "a  Z9");
}

TEST(TextoUnicode, MaiusculasPeloMapeamentoCompleto) {
    EXPECT_EQ(u::maiúsculas("straße"), "STRASSE");
    EXPECT_EQ(u::maiúsculas("ﬁ renda ção"), "FI RENDA ÇÃO");
    // One character may become several: blanking then yields one blank each.
    EXPECT_EQ(u::branquear(u::maiúsculas("ß")), "SS");
}

TEST(TextoUnicode, NfcCompoeAcentos) {
    EXPECT_EQ(u::nfc("Age\u0302ncia Peri\u0301odo"), "Agência Período");
    EXPECT_EQ(u::nfc("Mês/Ano"), "Mês/Ano");
    EXPECT_EQ(u::nfc(""), "");
}

TEST(TextoUnicode, RecuaEmCaracteresNaoBytes) {
    const std::string t = "açãob";  // a ç ã o b: 5 characters, 7 bytes
    // The result is a byte offset. The characters start at bytes 0, 1, 3, 5 and 6, so three steps
    // back from 7 pass 6 and 5 and end at 3. Asking for more characters than there are stops at 0.
    EXPECT_EQ(u::recuar_caracteres(t, t.size(), 1), t.size() - 1);
    EXPECT_EQ(u::recuar_caracteres(t, t.size(), 3), 3u);  // at "ã"
    EXPECT_EQ(u::recuar_caracteres(t, t.size(), 4), 1u);  // at "ç"
    EXPECT_EQ(u::recuar_caracteres(t, t.size(), 5), 0u);
    EXPECT_EQ(u::recuar_caracteres(t, t.size(), 50), 0u);
    EXPECT_EQ(u::recuar_caracteres(t, 3, 1), 1u);
}

TEST(PadraoPcre2, AssuntoVazioSemMemoria) {
    const rx::Padrão qualquer("^", rx::Padrão::Modo::normal);
    // A default string_view has a null data pointer and length zero. It must still count as an
    // empty subject, which "^" matches and "a" does not.
    EXPECT_TRUE(qualquer.buscar(std::string_view{}).has_value());
    EXPECT_FALSE(rx::Padrão("a", rx::Padrão::Modo::normal).buscar(std::string_view{}).has_value());
}

// Whether a text can be read: whitespace alone is a scan; text whose
// characters other than digits and punctuation are mostly not letters of
// Portuguese comes from a font without a map to characters.
TEST(Legibilidade, ClassificaPeloQueNaoEEspacoNemNumero) {
    using L = u::Legibilidade;
    const struct {
        std::string texto;
        L esperada;
    } casos[] = {
        {"", L::sem_texto},
        {" \n\f\t" + utf8(0xA0) + utf8(0x2028), L::sem_texto},
        {"SALDO FINAL 148.902,55", L::legível},
        {"Conta Referência: Período Mês/Ano ÇÃÕ", L::legível},
        // A statement line is mostly digits: its few letters still decide.
        {"01  DEP 123401  85.000,00 +  116.208,44 ---------------", L::legível},
        {"148.902,55 31/12/2025 ---", L::sem_mapa},
        {"\x01\x02\x03\x04 \x05\x06\x07", L::sem_mapa},
        // As many letters as stray characters is not yet most of it.
        {"ab\x01\x02", L::sem_mapa},
        {"abc\x01\x02", L::legível},
        // Letters first decide nothing while the strays after them can
        // still outnumber them.
        {"Saldo anterior" + std::string(14, '\x7F'), L::sem_mapa},
        {"Saldo anterior" + std::string(12, '\x7F'), L::legível},
        {utf8(0xE001) + utf8(0xE002) + "Saldo" + utf8(0xE003) + utf8(0xE004) + utf8(0xE005) +
             utf8(0xE006),
         L::sem_mapa},
        {"\xFF\xFE\xFF Sa", L::sem_mapa},
        {"Привет мир", L::sem_mapa},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(u::legibilidade(c.texto), c.esperada) << c.texto;
    }
}
