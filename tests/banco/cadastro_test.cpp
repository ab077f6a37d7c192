// salva_cli_conciliação_BD and the duplicate-account query of the
// self-registration window.
#include "banco/cadastro_duplicado.hpp"

#include <gtest/gtest.h>

#include "banco/conexao.hpp"
#include "banco/contas.hpp"
#include "esperado.hpp"
#include "support/banco_teste.hpp"

namespace banco = saldora::banco;
namespace m = saldora::mensagens;
namespace t = saldora::teste;

namespace {

TEST(SalvaCliConciliacao, InsereComHashEIdsDistintos) {
    t::BancoTeste banco_teste;
    m::Gravador gravador;
    EXPECT_TRUE(banco::salva_cli_conciliação_BD("Ana Souza", "ana", "minha senha"));
    EXPECT_TRUE(banco::salva_cli_conciliação_BD("Ana Souza", "ana", "minha senha"));
    EXPECT_TRUE(gravador.mensagens().empty());

    const auto linhas = banco_teste.linhas();
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_GT(linhas[0].id_usuario, 0);
    EXPECT_NE(linhas[0].id_usuario, linhas[1].id_usuario);
    for (const auto& linha : linhas) {
        EXPECT_EQ(linha.nome, "Ana Souza");
        EXPECT_EQ(linha.usuario, "ana");
        EXPECT_TRUE(t::hash_confere(linha.senha, "minha senha")) << linha.senha;
    }
    EXPECT_NE(linhas[0].senha, linhas[1].senha);
}

TEST(SalvaCliConciliacao, InsercaoRecusadaDaErroEFalso) {
    t::BancoTeste banco_teste;
    banco_teste.executar("create unique index usuario_unico on usuario (usuario)");
    banco_teste.inserir("Ana", "ana", "x");
    const auto antes = banco_teste.linhas();
    m::Gravador gravador;
    EXPECT_EQ(banco::salva_cli_conciliação_BD("Outra Ana", "ana", "y"), banco::Falha::recusada);
    ASSERT_EQ(gravador.mensagens().size(), 1u);
    const m::Mensagem& caixa = gravador.mensagens()[0];
    EXPECT_EQ(caixa.tipo, m::Tipo::erro);
    EXPECT_EQ(caixa.titulo, "Aviso do sistema");
    EXPECT_TRUE(caixa.texto.starts_with(
        "Ocorreu um problema para salvar o cliente.\nERROR:  duplicate key"))
        << caixa.texto;
    EXPECT_NE(caixa.texto.back(), '\n');
    EXPECT_EQ(banco_teste.linhas(), antes);
}

TEST(SalvaCliConciliacao, CommitRecusadoNaoDaResultadoNemMensagem) {
    t::BancoTeste banco_teste;
    banco_teste.recusar_commits();
    m::Gravador gravador;
    EXPECT_EQ(banco::salva_cli_conciliação_BD("Ana", "ana", "x"), banco::Falha::sem_resultado);
    EXPECT_TRUE(gravador.mensagens().empty());
    EXPECT_TRUE(banco_teste.linhas().empty());
}

TEST(SalvaCliConciliacao, SemConexaoNaoDaResultado) {
    banco::definir_dados_conexao(t::servidor_inalcancavel());
    m::Gravador gravador;
    EXPECT_EQ(banco::salva_cli_conciliação_BD("Ana", "ana", "x"), banco::Falha::sem_resultado);
    EXPECT_EQ(gravador.mensagens(), std::vector{t::aviso_sem_conexao});
}

TEST(ExisteCadastro, IgualdadeExataDeNomeOuUsuario) {
    t::BancoTeste banco_teste;
    banco_teste.inserir("Maria Silva", "maria", "x");
    const banco::Conexao conexao = banco::conecta_ex();
    ASSERT_TRUE(conexao);
    struct Caso {
        const char* nome;
        const char* usuario;
        bool existe;
    };
    const Caso casos[] = {
        {"Maria Silva", "nova", true},
        {"Outra", "maria", true},
        {"Maria Silva", "maria", true},
        {"Maria Silva ", "nova", false},
        {"maria silva", "nova", false},
        {"Outra", "Maria", false},
        {"Outra", "maria ", false},
        {"Maria%", "mari_", false},
        {"%", "%", false},
        {"", "", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.nome) + " / " + caso.usuario);
        EXPECT_EQ(banco::existe_cadastro(conexao, caso.nome, caso.usuario), caso.existe);
    }
}

TEST(ExisteCadastro, ConsultaComFalhaDaOTextoDoErro) {
    t::BancoTeste banco_teste;
    banco_teste.executar(t::recusar_tabela);
    const banco::Conexao conexao = banco::conecta_ex();
    ASSERT_TRUE(conexao);
    const auto resposta = banco::existe_cadastro(conexao, "a", "b");
    ASSERT_EQ(resposta, banco::Falha::recusada);
    const std::string& texto = resposta.texto();
    EXPECT_TRUE(texto.starts_with("ERROR:  permission denied for table usuario")) << texto;
    EXPECT_NE(texto.back(), '\n');
}

}  // namespace
