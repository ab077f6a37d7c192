// Work beside the thread that puts it: every item comes back once, with its
// own index and result, with no worker as with several; ending with work
// still queued drops it instead of waiting for it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include "processo/trabalho_paralelo.hpp"

namespace {

using saldora::processo::TrabalhoParalelo;

// The three worker counts cover items run by the putting thread itself (0), in sequence (1) and
// out of order (3), so results are matched by index and not by arrival.
TEST(TrabalhoParalelo, CadaItemVoltaUmaVezComSeuIndice) {
    for (const unsigned trabalhadores : {0u, 1u, 3u}) {
        constexpr std::size_t quantos = 500;
        std::vector<int> vistos(quantos, 0);
        std::vector<long> resultados(quantos, -1);
        // Counting visits, not just storing results, exposes an item handed over twice; at()
        // throws on an index outside 0 to 499.
        const auto pronta = [&](std::size_t índice, long&& r) {
            ++vistos.at(índice);
            resultados.at(índice) = r;
        };
        TrabalhoParalelo<long, long> trabalho(trabalhadores, [](long x) { return x * x; });
        for (std::size_t i = 0; i < quantos; ++i) {
            trabalho.pôr(i, static_cast<long>(i));
            // Collecting between puts with false takes what is ready; the last call, with true,
            // must deliver all that is still outstanding, since the counts are checked right after
            // it.
            trabalho.colher(pronta, false);
        }
        trabalho.colher(pronta, true);
        for (std::size_t i = 0; i < quantos; ++i) {
            ASSERT_EQ(vistos[i], 1) << trabalhadores << " " << i;
            EXPECT_EQ(resultados[i], static_cast<long>(i * i)) << trabalhadores;
        }
    }
}

TEST(TrabalhoParalelo, SemTrabalhadoresOItemFicaProntoAoSerPosto) {
    TrabalhoParalelo<int, int> trabalho(0, [](int x) { return x + 1; });
    trabalho.pôr(7, 41);
    int visto = 0;
    trabalho.colher([&](std::size_t índice, int&& r) { visto = static_cast<int>(índice) * r; },
                    false);
    // Index and result both enter the product: 41 + 1 = 42, times 7 gives 294, while an uncalled
    // callback leaves 0.
    EXPECT_EQ(visto, 7 * 42);
}

TEST(TrabalhoParalelo, AoTerminarDeixaOQueNaoComecou) {
    // Declared outside the block because the workers still increment it while the destructor ends
    // them.
    std::atomic<int> feitos{0};
    {
        TrabalhoParalelo<int, int> trabalho(2, [&](int x) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++feitos;
            return x;
        });
        for (int i = 0; i < 100; ++i) {
            trabalho.pôr(static_cast<std::size_t>(i), i);
        }
    }
    // Two workers at 20 ms an item would need about a second for all 100, so fewer than 10 done
    // means the queue was dropped.
    EXPECT_LT(feitos.load(), 10);
}

}  // namespace
