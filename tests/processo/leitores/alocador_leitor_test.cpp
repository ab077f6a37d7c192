// The Windows reader's allocator, put in place in this test program as the
// reader does: small blocks from its region for the program and for the C++
// runtime's DLL, reused once freed, their bytes kept across realloc, zeroed
// by calloc; the runtime's own blocks and other threads' frees handled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "processo/leitores/alocador/alocador_leitor.hpp"

namespace {

using saldora::processo::leitor::do_alocador_do_leitor;

class AlocadorLeitor : public testing::Test {
protected:
    static void SetUpTestSuite() { saldora::processo::leitor::usar_alocador_do_leitor(); }
};

TEST_F(AlocadorLeitor, BlocosPequenosDaRegiaoReusadosDepoisDeLivres) {
    struct Caso {
        std::size_t tamanho;
        bool da_região;
    };
    for (const Caso caso :
         {Caso{0, true}, Caso{1, true}, Caso{17, true}, Caso{1024, true}, Caso{1025, true},
          Caso{16384, true}, Caso{16385, false}, Caso{std::size_t{1} << 20, false}}) {
        void* bloco = std::malloc(caso.tamanho);
        ASSERT_NE(bloco, nullptr);
        EXPECT_EQ(do_alocador_do_leitor(bloco), caso.da_região) << caso.tamanho;
        std::memset(bloco, 0x5A, caso.tamanho);
        std::free(bloco);
        if (caso.da_região) {
            void* de_novo = std::malloc(caso.tamanho);
            EXPECT_EQ(de_novo, bloco) << caso.tamanho;
            std::free(de_novo);
        }
    }
    // operator new of the C++ runtime's DLL, as poppler's objects take it.
    const std::string texto(100, 'x');
    EXPECT_TRUE(do_alocador_do_leitor(texto.data()));
}

TEST_F(AlocadorLeitor, ReallocGuardaOsBytesEntreClassesEForaDaRegiao) {
    std::vector<char> esperado;
    char* bloco = nullptr;
    for (const std::size_t tamanho : {10, 16, 100, 1100, 5000, 16384, 40000, 3000, 50}) {
        bloco = static_cast<char*>(std::realloc(bloco, tamanho));
        ASSERT_NE(bloco, nullptr);
        const std::size_t mantidos = std::min(esperado.size(), tamanho);
        EXPECT_EQ(std::memcmp(bloco, esperado.data(), mantidos), 0) << tamanho;
        esperado.resize(tamanho);
        for (std::size_t i = 0; i < tamanho; ++i) {
            esperado[i] = static_cast<char>(i * 7 + tamanho);
        }
        std::memcpy(bloco, esperado.data(), tamanho);
    }
    EXPECT_EQ(std::realloc(bloco, 0), nullptr);
}

TEST_F(AlocadorLeitor, CallocZeraUmBlocoReusado) {
    auto* sujo = static_cast<unsigned char*>(std::malloc(200));
    // Through volatile: a store just before free() may be left out.
    volatile unsigned char* escrita = sujo;
    for (std::size_t i = 0; i < 200; ++i) {
        escrita[i] = 0xAB;
    }
    std::free(sujo);
    auto* limpo = static_cast<unsigned char*>(std::calloc(25, 8));
    ASSERT_EQ(limpo, sujo);
    EXPECT_TRUE(std::all_of(limpo, limpo + 200, [](unsigned char c) { return c == 0; }));
    std::free(limpo);
    volatile std::size_t demais = SIZE_MAX / 2;  // its product with 4 overflows
    EXPECT_EQ(std::calloc(demais, 4), nullptr);
}

TEST_F(AlocadorLeitor, BlocosDoRuntimeEDeOutrasThreads) {
    // strdup's block is msvcrt's own and goes back to it.
    char* cópia = _strdup("saldo");
    EXPECT_FALSE(do_alocador_do_leitor(cópia));
    std::free(cópia);

    // A span of 16 KiB blocks holds four: freed on another thread, they come
    // back to this one before the span after the next is cut.
    std::vector<void*> primeiros;
    for (int i = 0; i < 4; ++i) {
        primeiros.push_back(std::malloc(16384));
    }
    void* de_lá = nullptr;
    std::thread([&] {
        de_lá = std::malloc(64);
        for (void* p : primeiros) {
            std::free(p);
        }
    }).join();
    EXPECT_FALSE(do_alocador_do_leitor(de_lá));
    std::free(de_lá);
    std::vector<void*> seguintes;
    for (int i = 0; i < 8; ++i) {
        seguintes.push_back(std::malloc(16384));
    }
    for (void* p : primeiros) {
        EXPECT_NE(std::find(seguintes.begin(), seguintes.end(), p), seguintes.end());
    }
    for (void* p : seguintes) {
        std::free(p);
    }
}

}  // namespace
