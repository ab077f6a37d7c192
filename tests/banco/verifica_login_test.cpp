// verifica_user and Login_BD on a real table: counts, matches, accounts that
// share a login name, legacy clear-text rows and every failure box.
#include <gtest/gtest.h>
#include <sodium.h>

#include <chrono>
#include <future>
#include <thread>

#include "banco/conexao/conexao.hpp"
#include "banco/conexao/consulta.hpp"
#include "banco/contas/contas.hpp"
#include "banco/contas/senha_protegida.hpp"
#include "esperado.hpp"
#include "support/banco_teste.hpp"

namespace banco = saldora::banco;
namespace m = saldora::mensagens;
namespace t = saldora::teste;

namespace {

// Registers an account the way the program does, with its password hashed.
int cadastrar(t::BancoTeste& banco_teste, const std::string& nome, const std::string& usuario,
              const std::string& senha) {
    EXPECT_TRUE(banco::salva_cli_conciliação_BD(nome, usuario, senha));
    return banco_teste.linhas().back().id_usuario;
}

TEST(VerificaUser, TabelaComContaDaVerdadeiroSemMensagem) {
    t::BancoTeste banco_teste;
    banco_teste.inserir("Ana", "ana", "x");
    m::Gravador gravador;
    EXPECT_TRUE(banco::verifica_user());
    EXPECT_TRUE(gravador.mensagens().empty());
}

TEST(VerificaUser, TabelaVaziaDaInformacaoComDos) {
    t::BancoTeste banco_teste;
    m::Gravador gravador;
    EXPECT_FALSE(banco::verifica_user());
    EXPECT_EQ(gravador.mensagens(), std::vector{t::informacao_sem_usuarios});
}

TEST(VerificaUser, TabelaRecusadaDaErroComTextoDoServidor) {
    t::BancoTeste banco_teste;
    banco_teste.executar(t::recusar_tabela);
    m::Gravador gravador;
    EXPECT_FALSE(banco::verifica_user());
    t::esperar_erro_tabela_recusada(gravador, "O erro encontrado foi ");
}

TEST(VerificaUser, ServidorInalcancavelDaDoisAvisosEmOrdem) {
    banco::definir_dados_conexao(t::servidor_inalcancavel());
    m::Gravador gravador;
    EXPECT_FALSE(banco::verifica_user());
    const m::Mensagem segundo{
        m::Tipo::aviso, "Aviso do sistema",
        "Falha ao conectar com o banco de dados, verifique se o serviço do PostgreSQL está ativo "
        "no servidor \"" +
            t::servidor_inalcancavel().host +
            "\"\nApós iniciar o serviço do banco de dados, feche o sistema e abra novamente!"};
    EXPECT_EQ(t::sem_detalhes(gravador.mensagens()),
              (std::vector{t::aviso_sem_conexao(), segundo}));
}

TEST(LoginBD, ContaCadastradaEntraSemMensagem) {
    t::BancoTeste banco_teste;
    cadastrar(banco_teste, "Outra", "bia", "outra senha");
    const int id = cadastrar(banco_teste, "Ana Souza", "ana", "senha da ana");
    m::Gravador gravador;
    EXPECT_EQ(banco::Login_BD("ana", "senha da ana"), id);
    EXPECT_TRUE(gravador.mensagens().empty());
}

TEST(LoginBD, NadaQueConfiraDaAvisoEZero) {
    t::BancoTeste banco_teste;
    cadastrar(banco_teste, "Ana", "ana", "Segredo");
    banco_teste.inserir("Bia", "bia", "Antiga");
    struct Caso {
        const char* usuario;
        const char* senha;
    };
    const Caso casos[] = {
        {"ana", "segredo"},  {"ana", "Segredo "}, {"ANA", "Segredo"}, {"ana ", "Segredo"},
        {" ana", "Segredo"}, {"ana", ""},         {"", ""},           {"ninguem", "Segredo"},
        {"bia", "antiga"},   {"bia", "Antiga "},  {"Bia", "Antiga"},  {"ana", "Antiga"},
        {"bia", "Segredo"},  {"a%", "Segredo"},   {"_na", "Segredo"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.usuario) + " / " + caso.senha);
        m::Gravador gravador;
        EXPECT_EQ(banco::Login_BD(caso.usuario, caso.senha), 0);
        EXPECT_EQ(gravador.mensagens(), std::vector{t::aviso_login_incorreto});
    }
}

// A login that finds no hash to verify (no such name, a legacy clear-text
// row, a row without a password) verifies the dummy hash once, so that its
// answer takes as long as a wrong password's; one that verified a stored hash
// does not. A row whose password is NULL opens with no password, not even an
// empty one.
TEST(LoginBD, SemHashParaVerificarConfereUmFicticio) {
    t::BancoTeste banco_teste;
    cadastrar(banco_teste, "Ana", "ana", "Segredo");
    banco_teste.inserir("Bia", "bia", "Antiga");
    banco_teste.executar(
        "insert into usuario (nome, usuario, senha) values ('Caio', 'caio', null)");
    struct Caso {
        const char* usuario;
        const char* senha;
        unsigned long ficticias;
    };
    const Caso casos[] = {
        {"ninguem", "Segredo", 1}, {"ana", "errada", 0}, {"bia", "errada", 1},
        {"caio", "", 1},           {"caio", "null", 1},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.usuario) + " / " + caso.senha);
        m::Gravador gravador;
        const unsigned long antes = banco::conferencias_ficticias();
        EXPECT_EQ(banco::Login_BD(caso.usuario, caso.senha), 0);
        EXPECT_EQ(banco::conferencias_ficticias() - antes, caso.ficticias);
        EXPECT_EQ(gravador.mensagens(), std::vector{t::aviso_login_incorreto});
    }
}

// A stored hash costlier than the program's own is never verified: the right
// password does not open it, and the login is refused as for a wrong one.
TEST(LoginBD, HashMaisCaroQueOGravadoNaoEntra) {
    t::BancoTeste banco_teste;
    char caro[crypto_pwhash_STRBYTES];
    ASSERT_EQ(
        crypto_pwhash_str_alg(caro, "Segredo", 7, crypto_pwhash_OPSLIMIT_INTERACTIVE + 1,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13),
        0);
    banco_teste.inserir("Caro", "caro", caro);
    m::Gravador gravador;
    EXPECT_EQ(banco::Login_BD("caro", "Segredo"), 0);
    EXPECT_EQ(gravador.mensagens(), std::vector{t::aviso_login_incorreto});
}

// Accounts that share a login name (a table from before login names were
// unique) open only when exactly one of them has the password; when several
// have it, none opens and the person is told to see the administrator.
TEST(LoginBD, UsuarioRepetidoSoEntraQuandoUmaSoContaConfere) {
    t::BancoTeste banco_teste;
    banco_teste.inserir_conta("Ana 1", "ana", "igual");
    banco_teste.inserir_conta("Ana 2", "ana", "igual");
    const int diferente = banco_teste.inserir_conta("Ana 3", "ana", "diferente");
    banco_teste.inserir("Bia 1", "bia", "igual");
    const int antiga = banco_teste.inserir("Bia 2", "bia", "só dela");
    banco_teste.inserir_conta("Bia 3", "bia", "igual");
    const m::Mensagem repetida{m::Tipo::aviso, "Aviso do sistema",
                               "Existe mais de um cadastro com esse usuário e essa senha, favor "
                               "entrar em contato com o administrador."};
    struct Caso {
        const char* usuario;
        const char* senha;
        int id;
        std::vector<m::Mensagem> caixas;
    };
    const std::vector<Caso> casos = {
        {"ana", "igual", 0, {repetida}},
        {"ana", "diferente", diferente, {}},
        {"ana", "outra", 0, {t::aviso_login_incorreto}},
        {"bia", "igual", 0, {repetida}},
        {"bia", "só dela", antiga, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.usuario) + " / " + caso.senha);
        m::Gravador gravador;
        EXPECT_EQ(banco::Login_BD(caso.usuario, caso.senha), caso.id);
        EXPECT_EQ(gravador.mensagens(), caso.caixas);
    }
    // The legacy row that opened was rewritten as a hash; the one that
    // matched along with another was not.
    const auto linhas = banco_teste.linhas();
    EXPECT_EQ(linhas[3].senha, "igual");
    EXPECT_TRUE(t::hash_confere(linhas[4].senha, "só dela")) << linhas[4].senha;
}

TEST(LoginBD, SenhaAntigaEmTextoEntraEViraHash) {
    t::BancoTeste banco_teste;
    const int id = banco_teste.inserir("Ana", "ana", "texto claro");
    const int outra = banco_teste.inserir("Bia", "bia", "nao mexer");
    m::Gravador gravador;
    EXPECT_EQ(banco::Login_BD("ana", "texto claro"), id);
    EXPECT_TRUE(gravador.mensagens().empty());

    const auto linhas = banco_teste.linhas();
    EXPECT_EQ(linhas[0].nome, "Ana");
    EXPECT_EQ(linhas[0].usuario, "ana");
    EXPECT_TRUE(t::hash_confere(linhas[0].senha, "texto claro")) << linhas[0].senha;
    EXPECT_EQ(linhas[1], (t::LinhaUsuario{outra, "Bia", "bia", "nao mexer"}));

    EXPECT_EQ(banco::Login_BD("ana", "texto claro"), id);
    EXPECT_EQ(banco::Login_BD("ana", "texto clarO"), 0);
}

TEST(LoginBD, FalhaAoRegravarSenhaAntigaNaoImpedeOLogin) {
    t::BancoTeste banco_teste;
    const int id = banco_teste.inserir("Ana", "ana", "texto claro");
    banco_teste.executar(
        "create function bloquear() returns trigger language plpgsql as "
        "$$ begin raise exception 'bloqueado'; end $$");
    banco_teste.executar(
        "create trigger bloquear before update on usuario for each row execute function "
        "bloquear()");
    m::Gravador gravador;
    EXPECT_EQ(banco::Login_BD("ana", "texto claro"), id);
    EXPECT_TRUE(gravador.mensagens().empty());
    EXPECT_EQ(banco_teste.linhas()[0].senha, "texto claro");
}

// The upgrade of a legacy password writes only while the row still holds the
// clear text that was checked: a password changed between the login's read
// and the upgrade stays as it was changed. The change is held uncommitted on
// a connection of the test's, so the upgrade waits on its row lock and then
// sees the new value.
TEST(LoginBD, SenhaTrocadaDuranteARegravacaoNaoESobrescrita) {
    t::BancoTeste banco_teste;
    const int id = banco_teste.inserir("Ana", "ana", "texto claro");
    const banco::Conexao troca = banco::abrir_conexao(banco_teste.dados());
    ASSERT_TRUE(troca);
    ASSERT_TRUE(banco::iniciar_transacao(troca));
    ASSERT_TRUE(banco::sucesso(banco::executar(
        troca, "update usuario set senha = 'trocada' where id_usuario = $1", std::to_string(id))));

    m::Gravador gravador;
    std::future<banco::Resultado<int>> login =
        std::async(std::launch::async, [] { return banco::Login_BD("ana", "texto claro"); });
    // Wait until the upgrade is blocked on the row, then let the change in.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (banco_teste
               .executar("select count(*) from pg_stat_activity where datname = $1 and "
                         "wait_event_type = 'Lock'",
                         {banco_teste.dados().banco})
               .at(0)
               .at(0) == "0") {
        ASSERT_LT(std::chrono::steady_clock::now(), limite) << "a regravação não chegou à linha";
        ASSERT_EQ(login.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout)
            << "o login terminou sem esperar pela linha";
    }
    ASSERT_TRUE(banco::confirmar_transacao(troca));

    EXPECT_EQ(login.get(), id);
    EXPECT_TRUE(gravador.mensagens().empty());
    EXPECT_EQ(banco_teste.linhas()[0].senha, "trocada");
}

TEST(LoginBD, SemConexaoNaoDaResultado) {
    banco::definir_dados_conexao(t::servidor_inalcancavel());
    m::Gravador gravador;
    EXPECT_EQ(banco::Login_BD("ana", "x"), banco::Falha::sem_resultado);
    EXPECT_EQ(t::sem_detalhes(gravador.mensagens()), std::vector{t::aviso_sem_conexao()});
}

TEST(LoginBD, ConsultaComFalhaDaErroERecusada) {
    t::BancoTeste banco_teste;
    banco_teste.executar(t::recusar_tabela);
    m::Gravador gravador;
    EXPECT_EQ(banco::Login_BD("ana", "x"), banco::Falha::recusada);
    t::esperar_erro_tabela_recusada(gravador, "O erro encontrado foi ");
}

}  // namespace
