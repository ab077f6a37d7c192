// pega_dados_user and salva_dados_user: reading and changing one account,
// never handing out or storing a clear-text password, and every failure.
#include <gtest/gtest.h>

#include "banco/contas/contas.hpp"
#include "esperado.hpp"
#include "support/banco_teste.hpp"
#include "support/corte_commit.hpp"

namespace banco = saldora::banco;
namespace m = saldora::mensagens;
namespace t = saldora::teste;

namespace {

// The row for "bia" goes in first, so a lookup that ignored the id and took the first row would
// give "Outra" and fail here.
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
    // Login_BD answers 0 when the password is wrong, so an id of 0 passed on from a failed login
    // must find no account either.
    EXPECT_EQ(banco::pega_dados_user(0), banco::Falha::conta_inexistente);
    EXPECT_TRUE(gravador.mensagens().empty());
}

// Two failures that callers can tell apart: a server that can't be reached gives sem_resultado,
// while a query the connected server turns down gives recusada. The inner block ends the first
// Gravador before the second starts, so each holds the messages of one failure.
TEST(PegaDadosUser, FalhasDaConexaoEDaConsulta) {
    {
        // pega_dados_user takes no connection argument; it works with the data last handed to
        // definir_dados_conexao, so this must come before the call.
        banco::definir_dados_conexao(t::servidor_inalcancavel());
        m::Gravador gravador;
        EXPECT_EQ(banco::pega_dados_user(1), banco::Falha::sem_resultado);
        EXPECT_EQ(t::sem_detalhes(gravador.mensagens()), std::vector{t::aviso_sem_conexao()});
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
    // A second account shows that the update is limited to the given id: its row, clear-text
    // password included, must come out unchanged.
    const int outra = banco_teste.inserir("Bia", "bia", "da bia");
    m::Gravador gravador;
    EXPECT_TRUE(banco::salva_dados_user(id, "ana.souza", "Nova senha"));
    EXPECT_TRUE(gravador.mensagens().empty());

    const auto linhas = banco_teste.linhas();
    EXPECT_EQ(linhas[0].nome, "Ana");
    EXPECT_EQ(linhas[0].usuario, "ana.souza");
    EXPECT_TRUE(t::hash_confere(linhas[0].senha, "Nova senha")) << linhas[0].senha;
    EXPECT_EQ(linhas[1], (t::LinhaUsuario{outra, "Bia", "bia", "da bia"}));
    // Logging in closes the circle: the hash written by salva_dados_user has to be one that
    // Login_BD accepts, and the old password must stop working.
    EXPECT_EQ(banco::Login_BD("ana.souza", "Nova senha"), id);
    EXPECT_EQ(banco::Login_BD("ana.souza", "antiga"), 0);
}

// An empty password means "keep the stored one", whatever form it has: the first account was saved
// through salva_cli_conciliação_BD, the second holds plain text put straight into the table.
TEST(SalvaDadosUser, SenhaVaziaMantemAGuardada) {
    t::BancoTeste banco_teste;
    ASSERT_TRUE(banco::salva_cli_conciliação_BD("Ana", "ana", "segredo"));
    const int antiga = banco_teste.inserir("Bia", "bia", "texto claro");
    const auto antes = banco_teste.linhas();
    m::Gravador gravador;
    EXPECT_TRUE(banco::salva_dados_user(antes[0].id_usuario, "ana2", ""));
    // Only the password treats empty as "keep". An empty login name is a value like others and is
    // stored, so "bia" becomes "".
    EXPECT_TRUE(banco::salva_dados_user(antiga, "", ""));
    EXPECT_TRUE(gravador.mensagens().empty());

    const auto depois = banco_teste.linhas();
    EXPECT_EQ(depois[0], (t::LinhaUsuario{antes[0].id_usuario, "Ana", "ana2", antes[0].senha}));
    EXPECT_EQ(depois[1], (t::LinhaUsuario{antiga, "Bia", "", "texto claro"}));
    EXPECT_EQ(banco::Login_BD("ana2", "segredo"), antes[0].id_usuario);
}

// An update that matches no row still counts as success, unlike pega_dados_user, which answers
// conta_inexistente for such an id. A true result therefore does not prove that the account
// exists.
TEST(SalvaDadosUser, IdSemLinhaDaVerdadeiroENadaMuda) {
    t::BancoTeste banco_teste;
    const int id = banco_teste.inserir("Ana", "ana", "x");
    const auto antes = banco_teste.linhas();
    m::Gravador gravador;
    EXPECT_TRUE(banco::salva_dados_user(id + 1, "outro", "outra"));
    EXPECT_TRUE(gravador.mensagens().empty());
    EXPECT_EQ(banco_teste.linhas(), antes);
}

// A login name that another account holds is refused without a box and
// without writing, with or without a new password; the account's own login
// name and one that differs only in case or by a blank are free.
TEST(SalvaDadosUser, UsuarioDeOutraContaNaoGrava) {
    t::BancoTeste banco_teste;
    const int id = banco_teste.inserir_conta("Ana", "ana", "da ana");
    banco_teste.inserir_conta("Bia", "bia", "da bia");
    const auto antes = banco_teste.linhas();
    // The three passwords are none, the one "bia" already uses, and one neither account has; the
    // refusal must not depend on which is given.
    for (const char* senha : {"", "da bia", "outra"}) {
        SCOPED_TRACE(senha);
        m::Gravador gravador;
        EXPECT_EQ(banco::salva_dados_user(id, "bia", senha), banco::Falha::ja_cadastrado);
        EXPECT_TRUE(gravador.mensagens().empty());
        EXPECT_EQ(banco_teste.linhas(), antes);
    }
    EXPECT_EQ(banco::Login_BD("bia", "da bia"), antes[1].id_usuario);
    // Each round starts from the name the previous one stored. The first "ana" is the account's
    // own current name; "Bia" and "bia " differ from the taken "bia" by case and by a trailing
    // blank; the last "ana" takes back a name the account had given up.
    for (const char* livre : {"ana", "Bia", "bia ", "ana"}) {
        SCOPED_TRACE(livre);
        m::Gravador gravador;
        EXPECT_TRUE(banco::salva_dados_user(id, livre, ""));
        EXPECT_TRUE(gravador.mensagens().empty());
        EXPECT_EQ(banco_teste.linhas()[0].usuario, livre);
    }
}

TEST(SalvaDadosUser, ComandoRecusadoDaErroFalsoELinhaIntacta) {
    t::BancoTeste banco_teste;
    // No row holds "proibido", so the name passes as free and it is the table's check constraint
    // that refuses the statement. That gives recusada, not ja_cadastrado.
    banco_teste.executar(
        "alter table usuario add constraint usuario_permitido check (usuario <> 'proibido')");
    const int id = banco_teste.inserir("Ana", "ana", "x");
    banco_teste.inserir("Bia", "bia", "y");
    const auto antes = banco_teste.linhas();
    m::Gravador gravador;
    EXPECT_EQ(banco::salva_dados_user(id, "proibido", "nova"), banco::Falha::recusada);
    ASSERT_EQ(gravador.mensagens().size(), 1u);
    const m::Mensagem& caixa = gravador.mensagens()[0];
    EXPECT_EQ(caixa.tipo, m::Tipo::erro);
    EXPECT_EQ(caixa.titulo, "Aviso do sistema");
    EXPECT_TRUE(caixa.texto.starts_with(t::recusa_do_servidor("Erro encontrato:\n")))
        << caixa.texto;
    // The constraint's name can only come from the server's own message, so finding it proves that
    // the reason reaches the user.
    EXPECT_NE(caixa.texto.find("usuario_permitido"), std::string::npos);
    // libpq ends its error messages with a line break, which must not be left at the end of the
    // box.
    EXPECT_NE(caixa.texto.back(), '\n');
    EXPECT_EQ(banco_teste.linhas(), antes);
}

// A COMMIT the server refuses: no result, and a box with its reason.
TEST(SalvaDadosUser, CommitRecusadoNaoDaResultadoEDizPorque) {
    t::BancoTeste banco_teste;
    const int id = banco_teste.inserir("Ana", "ana", "x");
    banco_teste.recusar_commits();
    const auto antes = banco_teste.linhas();
    m::Gravador gravador;
    // The refusal comes at COMMIT, after the update itself was accepted, and gives sem_resultado;
    // a refused statement gives recusada. Both boxes open with the same heading.
    EXPECT_EQ(banco::salva_dados_user(id, "ana2", "nova"), banco::Falha::sem_resultado);
    ASSERT_EQ(gravador.mensagens().size(), 1u);
    const std::string& texto = gravador.mensagens()[0].texto;
    EXPECT_TRUE(texto.starts_with(t::recusa_do_servidor("Erro encontrato:\n"))) << texto;
    EXPECT_NE(texto.find("recusado no commit"), std::string::npos) << texto;
    EXPECT_EQ(banco_teste.linhas(), antes);
}

// A COMMIT whose answer is lost after the server committed: the row holds
// the new values, so the change is done, without a box.
TEST(SalvaDadosUser, CommitSemRespostaMasGravadoEstaFeito) {
    t::BancoTeste banco_teste;
    const int id = banco_teste.inserir_conta("Ana", "ana", "antiga");
    // The order matters: the first round stores "ana_nova" with the hash of "nova", the second
    // stores "ana_" and keeps that password. That is why the hash is checked against "nova" in
    // both rounds.
    for (const char* senha : {"nova", ""}) {
        SCOPED_TRACE(senha);
        const t::CorteNoCommit corte(banco_teste.dados().porta_bd);
        banco::DadosConexao dados = banco_teste.dados();
        dados.porta_bd = corte.porta();
        dados.sem_tls = true;  // the relay reads the statements
        banco::definir_dados_conexao(dados);
        const std::string usuario = std::string("ana_") + senha;
        m::Gravador gravador;
        EXPECT_TRUE(banco::salva_dados_user(id, usuario, senha));
        // Without this check an ordinary commit, answered normally, would pass the test too.
        EXPECT_TRUE(corte.cortou());
        EXPECT_TRUE(gravador.mensagens().empty());
        EXPECT_EQ(banco_teste.linhas()[0].usuario, usuario);
        EXPECT_TRUE(t::hash_confere(banco_teste.linhas()[0].senha, "nova"));
    }
}

// Same result as a refused COMMIT, so only the message tells the two apart: here it is the
// connection warning.
TEST(SalvaDadosUser, SemConexaoNaoDaResultado) {
    banco::definir_dados_conexao(t::servidor_inalcancavel());
    m::Gravador gravador;
    EXPECT_EQ(banco::salva_dados_user(1, "a", "b"), banco::Falha::sem_resultado);
    EXPECT_EQ(t::sem_detalhes(gravador.mensagens()), std::vector{t::aviso_sem_conexao()});
}

}  // namespace
