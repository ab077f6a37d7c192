// The folder-chooser seam answers from a queue and records each request.
#include "common/escolha_pasta.hpp"

#include <gtest/gtest.h>

namespace p = saldora::pasta;

TEST(EscolhaPasta, FilaRespondeEmOrdemEDepoisCancela) {
    p::RespostasFila fila;
    fila.responder("/tmp/extratos");
    EXPECT_EQ(p::escolher_pasta("/", "Selecione a pasta"), "/tmp/extratos");
    // The single queued answer is used up by the first call, so the second gets the empty string
    // that stands for cancelling, yet it is still recorded, which makes two requests below.
    EXPECT_EQ(p::escolher_pasta("/", "Selecione a pasta"), "");
    ASSERT_EQ(fila.pedidos().size(), 2u);
    EXPECT_EQ(fila.pedidos()[0].início, "/");
    EXPECT_EQ(fila.pedidos()[0].titulo, "Selecione a pasta");
}

TEST(EscolhaPasta, SemSeletorInstaladoEquivaleACancelar) {
    EXPECT_EQ(p::escolher_pasta("/", "x"), "");
}
