// The message seam: messages reach the installed destination in order, and a
// recorder restores the previous destination when it goes.
#include "common/mensagens.hpp"

#include <gtest/gtest.h>

namespace m = saldora::mensagens;

TEST(Mensagens, GravadorRegistraEmOrdemERestauraDestinoAnterior) {
    std::vector<m::Mensagem> externas;
    // definir_destino hands back the destination it replaces, and the test keeps it to reinstall
    // at the end. The lambda refers to the local externas, so it must not stay installed once this
    // test is over.
    m::Destino anterior =
        m::definir_destino([&](const m::Mensagem& msg) { externas.push_back(msg); });
    {
        // The inner block sets the recorder's lifetime: while it lives externas must stay empty,
        // and once it is destroyed the next message must land there.
        m::Gravador gravador;
        m::aviso("Aviso do sistema", "a");
        m::erro("Aviso dos sistema", "b\nc");
        m::informacao("Aviso do sistema", "");
        const std::vector<m::Mensagem> esperadas{
            {m::Tipo::aviso, "Aviso do sistema", "a"},
            {m::Tipo::erro, "Aviso dos sistema", "b\nc"},
            {m::Tipo::informacao, "Aviso do sistema", ""},
        };
        EXPECT_EQ(gravador.mensagens(), esperadas);
        EXPECT_TRUE(externas.empty());
    }
    m::informacao("t", "depois");
    // ASSERT, not EXPECT: with an empty vector the test returns here instead of indexing
    // externas[0].
    ASSERT_EQ(externas.size(), 1u);
    EXPECT_EQ(externas[0].texto, "depois");
    m::definir_destino(std::move(anterior));
}

TEST(Mensagens, ReacaoRodaEnquantoACaixaEstaAberta) {
    int vistas = 0;
    m::Gravador gravador([&](const m::Mensagem&) { ++vistas; });
    m::aviso("t", "x");
    m::aviso("t", "y");
    EXPECT_EQ(vistas, 2);
}

TEST(Mensagens, SemDestinoAsMensagensSaoDescartadas) {
    m::Destino anterior = m::definir_destino({});
    EXPECT_NO_THROW(m::erro("t", "x"));
    m::definir_destino(std::move(anterior));
}
