// salva_cli_conciliação_BD (which refuses an existing name or login name
// itself) and the duplicate-account query of the self-registration window.
#include "banco/contas/cadastro_duplicado.hpp"

#include <gtest/gtest.h>

#include "banco/conexao/conexao.hpp"
#include "banco/contas/contas.hpp"
#include "esperado.hpp"
#include "support/banco_teste.hpp"
#include "support/corte_commit.hpp"

namespace banco = saldora::banco;
namespace m = saldora::mensagens;
namespace t = saldora::teste;

namespace {

TEST(SalvaCliConciliacao, InsereComHash) {
    t::BancoTeste banco_teste;
    m::Gravador gravador;
    EXPECT_TRUE(banco::salva_cli_conciliação_BD("Ana Souza", "ana", "minha senha"));
    EXPECT_TRUE(banco::salva_cli_conciliação_BD("Bia Lima", "bia", "minha senha"));
    EXPECT_TRUE(gravador.mensagens().empty());

    const auto linhas = banco_teste.linhas();
    ASSERT_EQ(linhas.size(), 2u);
    // Ids come from the database, so the test asks only that they are positive and differ, not
    // that they have particular values.
    EXPECT_GT(linhas[0].id_usuario, 0);
    EXPECT_NE(linhas[0].id_usuario, linhas[1].id_usuario);
    EXPECT_EQ(linhas[0].nome, "Ana Souza");
    EXPECT_EQ(linhas[0].usuario, "ana");
    for (const auto& linha : linhas) {
        EXPECT_TRUE(t::hash_confere(linha.senha, "minha senha")) << linha.senha;
    }
    // Both accounts were given the same password, yet the stored texts differ while each still
    // verifies. The stored value therefore depends on more than the password, and two users with
    // equal passwords cannot be spotted by comparing rows.
    EXPECT_NE(linhas[0].senha, linhas[1].senha);
}

// The insert itself refuses an existing name or login name (exact
// equality), without a box of its own and without writing.
TEST(SalvaCliConciliacao, NomeOuUsuarioExistenteNaoGrava) {
    t::BancoTeste banco_teste;
    banco_teste.inserir("Maria Silva", "maria", "x");
    struct Caso {
        const char* nome;
        const char* usuario;
        bool gravado;
    };
    // The table is shared by all the cases, so accepted rows pile up and the order counts. "Outra"
    // with "maria" must be refused without a trace: had it been written, "Outra" with "Maria"
    // would then fail on the name instead of passing on the capital letter. The last case differs
    // from the first row only by trailing spaces, which count as a difference.
    const Caso casos[] = {
        {"Maria Silva", "maria", false},  {"Maria Silva", "nova", false},
        {"Outra", "maria", false},        {"Outra", "Maria", true},
        {"Maria Silva ", "maria ", true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.nome) + " / " + caso.usuario);
        // Taken anew for each case, because earlier accepted cases have already added rows.
        const auto antes = banco_teste.linhas();
        m::Gravador gravador;
        const banco::Resultado<> salvo =
            banco::salva_cli_conciliação_BD(caso.nome, caso.usuario, "senha");
        EXPECT_TRUE(gravador.mensagens().empty());
        if (caso.gravado) {
            EXPECT_TRUE(salvo);
            EXPECT_EQ(banco_teste.linhas().size(), antes.size() + 1);
        } else {
            EXPECT_EQ(salvo, banco::Falha::ja_cadastrado);
            // Comparing whole rows, not just their number, also catches a refusal that altered the
            // existing account.
            EXPECT_EQ(banco_teste.linhas(), antes);
        }
    }
}

TEST(SalvaCliConciliacao, InsercaoRecusadaDaErroEFalso) {
    t::BancoTeste banco_teste;
    // Neither "Outra Ana" nor "proibido" is in the table, so the duplicate check lets them through
    // and it is the server's constraint that refuses the insert. This keeps the result apart from
    // ja_cadastrado.
    banco_teste.executar(
        "alter table usuario add constraint usuario_permitido check (usuario <> 'proibido')");
    banco_teste.inserir("Ana", "ana", "x");
    const auto antes = banco_teste.linhas();
    m::Gravador gravador;
    EXPECT_EQ(banco::salva_cli_conciliação_BD("Outra Ana", "proibido", "y"),
              banco::Falha::recusada);
    ASSERT_EQ(gravador.mensagens().size(), 1u);
    const m::Mensagem& caixa = gravador.mensagens()[0];
    EXPECT_EQ(caixa.tipo, m::Tipo::erro);
    EXPECT_EQ(caixa.titulo, "Aviso do sistema");
    EXPECT_TRUE(caixa.texto.starts_with(
        t::recusa_do_servidor("Ocorreu um problema para salvar o cliente.\n")))
        << caixa.texto;
    // The constraint's name can only come from the server's message, so finding it shows that the
    // server's reason reaches the user.
    EXPECT_NE(caixa.texto.find("usuario_permitido"), std::string::npos);
    EXPECT_NE(caixa.texto.back(), '\n');
    EXPECT_EQ(banco_teste.linhas(), antes);
}

TEST(SalvaCliConciliacao, CommitRecusadoNaoDaResultadoEDizPorque) {
    t::BancoTeste banco_teste;
    banco_teste.recusar_commits();
    m::Gravador gravador;
    // Unlike a refused insert, which gives recusada, a failure at the commit gives sem_resultado,
    // though the server's reason is still shown in the box.
    EXPECT_EQ(banco::salva_cli_conciliação_BD("Ana", "ana", "x"), banco::Falha::sem_resultado);
    ASSERT_EQ(gravador.mensagens().size(), 1u);
    const std::string& texto = gravador.mensagens()[0].texto;
    EXPECT_TRUE(
        texto.starts_with(t::recusa_do_servidor("Ocorreu um problema para salvar o cliente.\n")))
        << texto;
    EXPECT_NE(texto.find("recusado no commit"), std::string::npos) << texto;
    EXPECT_TRUE(banco_teste.linhas().empty());
}

// A COMMIT whose answer is lost after the server committed: the table shows
// the row, so the registration is done, without a box.
TEST(SalvaCliConciliacao, CommitSemRespostaMasGravadoEstaFeito) {
    t::BancoTeste banco_teste;
    const t::CorteNoCommit corte(banco_teste.dados().porta_bd);
    banco::DadosConexao dados = banco_teste.dados();
    // Only the program's connection goes through the relay's port; banco_teste keeps its own data,
    // so the rows read below do not depend on the cut connection.
    dados.porta_bd = corte.porta();
    dados.sem_tls = true;  // the relay reads the statements
    banco::definir_dados_conexao(dados);
    m::Gravador gravador;
    EXPECT_TRUE(banco::salva_cli_conciliação_BD("Ana", "ana", "senha"));
    // Without this check the test would also pass when the commit was answered normally and
    // nothing had been cut.
    EXPECT_TRUE(corte.cortou());
    EXPECT_TRUE(gravador.mensagens().empty());
    const auto linhas = banco_teste.linhas();
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_TRUE(t::hash_confere(linhas[0].senha, "senha"));
}

TEST(SalvaCliConciliacao, SemConexaoNaoDaResultado) {
    banco::definir_dados_conexao(t::servidor_inalcancavel());
    m::Gravador gravador;
    EXPECT_EQ(banco::salva_cli_conciliação_BD("Ana", "ana", "x"), banco::Falha::sem_resultado);
    // The technical details are left out of the comparison; the type, title and text of the one
    // box must match.
    EXPECT_EQ(t::sem_detalhes(gravador.mensagens()), std::vector{t::aviso_sem_conexao()});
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
    // Either column matching is enough, as the first two cases show. "Maria%" with "mari_" would
    // find the row if the query matched patterns, so these cases hold it to plain equality; empty
    // texts match nothing here because no row has them.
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
    // Done before connecting: conecta_ex must still succeed with the table refused, so that the
    // failure comes from the query itself.
    banco_teste.executar(t::recusar_tabela);
    const banco::Conexao conexao = banco::conecta_ex();
    ASSERT_TRUE(conexao);
    const auto resposta = banco::existe_cadastro(conexao, "a", "b");
    // The failure carries its text in the result, where the caller can read it, and is distinct
    // from an answer of false, which would mean that the name is free.
    ASSERT_EQ(resposta, banco::Falha::recusada);
    const std::string& texto = resposta.texto();
    EXPECT_TRUE(
        texto.starts_with(t::recusa_do_servidor("") + "permission denied for table usuario"))
        << texto;
    // Server messages from libpq normally end in a line break; the text handed on must not.
    EXPECT_NE(texto.back(), '\n');
}

}  // namespace
