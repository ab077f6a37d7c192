// pega_dados_user and salva_dados_user: reading and changing one account,
// never handing out or storing a clear-text password, and every failure.
#include <gtest/gtest.h>

#include "banco/contas.hpp"
#include "esperado.hpp"
#include "support/banco_teste.hpp"

namespace banco = saldora::banco;
namespace m = saldora::mensagens;
namespace t = saldora::teste;

namespace {

TEST(PegaDadosUser, LeNomeEUsuarioNuncaASenha) {
    t::BancoTeste banco_teste;
    banco_teste.inserir("Outra", "bia", "y");
    const int id = banco_teste.inserir("Ana Souza", "ana", "senha antiga");
    m::Gravador gravador;
    const auto dados = banco::pega_dados_user(id);
    ASSERT_TRUE(dados);
    EXPECT_EQ(dados->nome, "Ana Souza");
    EXPECT_EQ(dados->usuario, "ana");
    EXPECT_TRUE(gravador.mensagens().empty());
}

TEST(PegaDadosUser, IdSemLinhaDaContaInexistenteSemMensagem) {
    t::BancoTeste banco_teste;
    const int id = banco_teste.inserir("Ana", "ana", "x");
    m::Gravador gravador;
    EXPECT_EQ(banco::pega_dados_user(id + 1), banco::Falha::conta_inexistente);
    EXPECT_EQ(banco::pega_dados_user(0), banco::Falha::conta_inexistente);
    EXPECT_TRUE(gravador.mensagens().empty());
}

TEST(PegaDadosUser, FalhasDaConexaoEDaConsulta) {
    {
        banco::definir_dados_conexao(t::servidor_inalcancavel());
        m::Gravador gravador;
        EXPECT_EQ(banco::pega_dados_user(1), banco::Falha::sem_resultado);
        EXPECT_EQ(gravador.mensagens(), std::vector{t::aviso_sem_conexao});
    }
    t::BancoTeste banco_teste;
    banco_teste.executar(t::recusar_tabela);
    m::Gravador gravador;
    EXPECT_EQ(banco::pega_dados_user(1), banco::Falha::recusada);
    t::esperar_erro_tabela_recusada(gravador, "Erro encontrato:\n");
}

TEST(SalvaDadosUser, TrocaUsuarioESenhaGuardandoOHash) {
    t::BancoTeste banco_teste;
    const int id = banco_teste.inserir("Ana", "ana", "antiga");
    const int outra = banco_teste.inserir("Bia", "bia", "da bia");
    m::Gravador gravador;
    EXPECT_TRUE(banco::salva_dados_user(id, "ana.souza", "Nova senha"));
    EXPECT_TRUE(gravador.mensagens().empty());

    const auto linhas = banco_teste.linhas();
    EXPECT_EQ(linhas[0].nome, "Ana");
    EXPECT_EQ(linhas[0].usuario, "ana.souza");
    EXPECT_TRUE(t::hash_confere(linhas[0].senha, "Nova senha")) << linhas[0].senha;
    EXPECT_EQ(linhas[1], (t::LinhaUsuario{outra, "Bia", "bia", "da bia"}));
    EXPECT_EQ(banco::Login_BD("ana.souza", "Nova senha"), id);
    EXPECT_EQ(banco::Login_BD("ana.souza", "antiga"), 0);
}

TEST(SalvaDadosUser, SenhaVaziaMantemAGuardada) {
    t::BancoTeste banco_teste;
    ASSERT_TRUE(banco::salva_cli_conciliação_BD("Ana", "ana", "segredo"));
    const int antiga = banco_teste.inserir("Bia", "bia", "texto claro");
    const auto antes = banco_teste.linhas();
    m::Gravador gravador;
    EXPECT_TRUE(banco::salva_dados_user(antes[0].id_usuario, "ana2", ""));
    EXPECT_TRUE(banco::salva_dados_user(antiga, "", ""));
    EXPECT_TRUE(gravador.mensagens().empty());

    const auto depois = banco_teste.linhas();
    EXPECT_EQ(depois[0], (t::LinhaUsuario{antes[0].id_usuario, "Ana", "ana2", antes[0].senha}));
    EXPECT_EQ(depois[1], (t::LinhaUsuario{antiga, "Bia", "", "texto claro"}));
    EXPECT_EQ(banco::Login_BD("ana2", "segredo"), antes[0].id_usuario);
}

TEST(SalvaDadosUser, IdSemLinhaDaVerdadeiroENadaMuda) {
    t::BancoTeste banco_teste;
    const int id = banco_teste.inserir("Ana", "ana", "x");
    const auto antes = banco_teste.linhas();
    m::Gravador gravador;
    EXPECT_TRUE(banco::salva_dados_user(id + 1, "outro", "outra"));
    EXPECT_TRUE(gravador.mensagens().empty());
    EXPECT_EQ(banco_teste.linhas(), antes);
}

TEST(SalvaDadosUser, ComandoRecusadoDaErroFalsoELinhaIntacta) {
    t::BancoTeste banco_teste;
    banco_teste.executar("create unique index usuario_unico on usuario (usuario)");
    const int id = banco_teste.inserir("Ana", "ana", "x");
    banco_teste.inserir("Bia", "bia", "y");
    const auto antes = banco_teste.linhas();
    m::Gravador gravador;
    EXPECT_EQ(banco::salva_dados_user(id, "bia", "nova"), banco::Falha::recusada);
    ASSERT_EQ(gravador.mensagens().size(), 1u);
    const m::Mensagem& caixa = gravador.mensagens()[0];
    EXPECT_EQ(caixa.tipo, m::Tipo::erro);
    EXPECT_EQ(caixa.titulo, "Aviso do sistema");
    EXPECT_TRUE(caixa.texto.starts_with("Erro encontrato:\nERROR:  duplicate key")) << caixa.texto;
    EXPECT_NE(caixa.texto.back(), '\n');
    EXPECT_EQ(banco_teste.linhas(), antes);
}

TEST(SalvaDadosUser, CommitRecusadoNaoDaResultadoNemMensagem) {
    t::BancoTeste banco_teste;
    const int id = banco_teste.inserir("Ana", "ana", "x");
    banco_teste.recusar_commits();
    const auto antes = banco_teste.linhas();
    m::Gravador gravador;
    EXPECT_EQ(banco::salva_dados_user(id, "ana2", "nova"), banco::Falha::sem_resultado);
    EXPECT_TRUE(gravador.mensagens().empty());
    EXPECT_EQ(banco_teste.linhas(), antes);
}

TEST(SalvaDadosUser, SemConexaoNaoDaResultado) {
    banco::definir_dados_conexao(t::servidor_inalcancavel());
    m::Gravador gravador;
    EXPECT_EQ(banco::salva_dados_user(1, "a", "b"), banco::Falha::sem_resultado);
    EXPECT_EQ(gravador.mensagens(), std::vector{t::aviso_sem_conexao});
}

}  // namespace
