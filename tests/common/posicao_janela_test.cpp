// The centring rule: halves as real numbers, fraction cut off toward zero.
#include "common/posicao_janela.hpp"

#include <gtest/gtest.h>

using saldora::Posicao;
using saldora::posicao_centralizada;

TEST(PosicaoJanela, TabelaDeTelasEJanelas) {
    struct Caso {
        int tela_l, tela_a, l, a;
        Posicao esperada;
    };
    const Caso casos[] = {
        {1366, 768, 300, 280, {533, 244}},
        {1365, 767, 300, 280, {532, 243}},   // odd screen: 532.5 -> 532
        {1366, 768, 441, 165, {462, 301}},   // odd window: 462.5 -> 462
        {1920, 1080, 500, 105, {710, 487}},  // 487.5 -> 487
        {200, 100, 300, 280, {-50, -90}},    // screen smaller than window
        {299, 279, 300, 280, {0, 0}},        // -0.5 truncates toward zero
        {298, 277, 301, 280, {-1, -1}},      // -1.5 -> -1
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(posicao_centralizada(c.tela_l, c.tela_a, c.l, c.a), c.esperada)
            << c.tela_l << "x" << c.tela_a << " / " << c.l << "x" << c.a;
    }
}
