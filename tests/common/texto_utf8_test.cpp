// Code point counting and UTF-8 validation.
#include "common/texto/texto_utf8.hpp"

#include <gtest/gtest.h>

namespace u = saldora::utf8;

TEST(TextoUtf8, ContaCodePointsNaoBytes) {
    EXPECT_EQ(u::contar_caracteres(""), 0u);
    EXPECT_EQ(u::contar_caracteres("Descrição da Conta Contábil"), 27u);
    EXPECT_EQ(u::contar_caracteres("a\nb"), 3u);
    EXPECT_EQ(u::contar_caracteres("\xF0\x9F\x98\x80"), 1u);  // emoji: 4 bytes
}

TEST(TextoUtf8, ValidaSequencias) {
    EXPECT_TRUE(u::valido("conciliação €𝄞"));
    EXPECT_FALSE(u::valido("\xC3"));              // truncated
    EXPECT_FALSE(u::valido("\xC0\xAF"));          // overlong
    EXPECT_FALSE(u::valido("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(u::valido("\xF4\x90\x80\x80"));  // above U+10FFFF
    EXPECT_FALSE(u::valido("\xE2\x82"));          // truncated three-byte
    EXPECT_FALSE(u::valido("a\x80"));             // stray continuation
}
