// conecta_ex against the test server: a working connection, the one warning
// for every kind of refusal, a bounded wait on a server that never answers,
// and separate connections per call.
#include "banco/conexao/conexao.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "banco/conexao/consulta.hpp"
#include "banco/conexao/tabela_usuario.hpp"
#include "banco/contas/contas.hpp"
#include "esperado.hpp"
#include "support/banco_teste.hpp"
#include "support/sistema.hpp"

namespace banco = saldora::banco;
namespace m = saldora::mensagens;
namespace t = saldora::teste;

namespace {

// The first row of a query's answer, as texts.
std::vector<std::string> consultar(const banco::Conexao& conexao, const char* sql) {
    const banco::Resposta resposta = banco::executar(conexao, sql);
    std::vector<std::string> linha;
    if (banco::sucesso(resposta) && PQntuples(resposta.get()) > 0) {
        for (int j = 0; j < PQnfields(resposta.get()); ++j) {
            linha.emplace_back(PQgetvalue(resposta.get(), 0, j));
        }
    }
    return linha;
}

TEST(Conexao, AbreComAsConfiguracoesESemMensagem) {
    t::BancoTeste banco_teste;
    m::Gravador gravador;
    const banco::Conexao conexao = banco::conecta_ex();
    ASSERT_TRUE(conexao);
    EXPECT_EQ(consultar(conexao, "select current_database(), current_setting('client_encoding')"),
              (std::vector<std::string>{banco_teste.dados().banco, "UTF8"}));
    // Over TLS: the server on 127.0.0.1 is one on the network like any other.
    EXPECT_EQ(consultar(conexao, "select ssl from pg_stat_ssl where pid = pg_backend_pid()"),
              std::vector<std::string>{"t"});
    EXPECT_TRUE(gravador.mensagens().empty());
}

TEST(Conexao, TodaRecusaDaUmSoAvisoEConexaoVazia) {
    t::BancoTeste banco_teste;
    struct Caso {
        const char* nome;
        banco::DadosConexao dados;
    };
    banco::DadosConexao senha_errada = banco_teste.dados();
    senha_errada.senha += "x";
    banco::DadosConexao papel_inexistente = banco_teste.dados();
    papel_inexistente.usuario = "ninguem";
    banco::DadosConexao banco_inexistente = banco_teste.dados();
    banco_inexistente.banco = "nao_existe";
    const Caso casos[] = {
        {"servidor inalcançável", t::servidor_inalcancavel()},
        {"senha do papel errada", senha_errada},
        {"papel inexistente", papel_inexistente},
        {"banco inexistente", banco_inexistente},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        banco::definir_dados_conexao(caso.dados);
        m::Gravador gravador;
        EXPECT_FALSE(banco::conecta_ex());
        EXPECT_EQ(gravador.mensagens(), std::vector{t::aviso_sem_conexao});
    }
}

TEST(Conexao, CadaChamadaAbreUmaConexaoPropria) {
    t::BancoTeste banco_teste;
    const banco::Conexao primeira = banco::conecta_ex();
    const banco::Conexao segunda = banco::conecta_ex();
    ASSERT_TRUE(primeira);
    ASSERT_TRUE(segunda);
    EXPECT_NE(consultar(primeira, "select pg_backend_pid()"),
              consultar(segunda, "select pg_backend_pid()"));

    // A failed statement on one leaves the other usable.
    EXPECT_FALSE(banco::sucesso(banco::executar(primeira, "select * from tabela_que_nao_existe")));
    EXPECT_EQ(consultar(segunda, "select count(*) from usuario"), std::vector<std::string>{"0"});
}

// The commit of a write is done only when the server answers with the tag
// COMMIT: a transaction whose statement failed "commits" with the tag
// ROLLBACK, and that is no commit.
TEST(Conexao, ConfirmarSoQuandoOServidorConfirma) {
    t::BancoTeste banco_teste;
    const banco::Conexao conexao = banco::conecta_ex();
    ASSERT_TRUE(conexao);

    ASSERT_TRUE(banco::iniciar_transacao(conexao));
    EXPECT_TRUE(banco::sucesso(
        banco::executar(conexao, "insert into usuario (nome) values ('confirmada')")));
    EXPECT_TRUE(banco::confirmar_transacao(conexao));

    ASSERT_TRUE(banco::iniciar_transacao(conexao));
    EXPECT_TRUE(
        banco::sucesso(banco::executar(conexao, "insert into usuario (nome) values ('desfeita')")));
    EXPECT_FALSE(banco::sucesso(banco::executar(conexao, "select * from tabela_que_nao_existe")));
    EXPECT_EQ(banco::confirmar_transacao(conexao), banco::Falha::sem_resultado);

    EXPECT_EQ(banco_teste.executar("select nome from usuario"),
              (std::vector<std::vector<std::string>>{{"confirmada"}}));
}

// A database without the table: the role that may create it gets it (with
// usuario unique); one that may not gets the box with the statement for the
// administrator, never the server's raw error, and no connection.
TEST(Conexao, TabelaAusenteECriadaOuPedidaAoAdministrador) {
    t::BancoTeste banco_teste;
    banco_teste.executar("drop table usuario");
    {
        m::Gravador gravador;
        const banco::Conexao conexao = banco::conecta_ex();
        ASSERT_TRUE(conexao);
        EXPECT_TRUE(gravador.mensagens().empty());
        EXPECT_TRUE(banco::salva_cli_conciliação_BD("Ana", "ana", "senha"));
        EXPECT_FALSE(banco::sucesso(banco::executar(
            conexao, "insert into usuario (nome, usuario, senha) values ('Ana 2', 'ana', 'x')")));
    }

    banco_teste.executar("drop table usuario");
    banco_teste.executar("revoke create on schema public from public, pg_database_owner");
    m::Gravador gravador;
    EXPECT_FALSE(banco::conecta_ex());
    ASSERT_EQ(gravador.mensagens().size(), 1u);
    const m::Mensagem& aviso = gravador.mensagens()[0];
    EXPECT_EQ(aviso.tipo, m::Tipo::aviso);
    const std::string& texto = aviso.texto;
    EXPECT_TRUE(texto.starts_with("A tabela \"usuario\" não existe no banco de dados \"" +
                                  banco_teste.dados().banco + "\", e o usuário \"saldora\""))
        << texto;
    EXPECT_NE(texto.find(banco::sql_tabela_usuario), std::string::npos) << texto;
    EXPECT_EQ(texto.find("permission denied"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("does not exist"), std::string::npos) << texto;
}

// Texts travel as UTF-8 whatever the database's own encoding: in a LATIN1
// database "João" is stored as four characters, not as UTF-8 bytes taken for
// Latin-1 letters.
TEST(Conexao, TextoChegaCertoNumBancoLatin1) {
    t::BancoTeste banco_teste("LATIN1");
    ASSERT_TRUE(banco::salva_cli_conciliação_BD("João Ávila", "joão", "senha"));
    EXPECT_EQ(banco_teste.executar("select length(nome), octet_length(usuario) from usuario"),
              (std::vector<std::vector<std::string>>{{"10", "4"}}));
    const auto id = banco::Login_BD("joão", "senha");
    ASSERT_TRUE(id);
    const auto dados = banco::pega_dados_user(*id);
    ASSERT_TRUE(dados);
    EXPECT_EQ(dados->nome, "João Ávila");
}

// A server that never accepts the connection, or accepts it and never
// answers, is given up after the connection's time limit (ten seconds) with
// the usual warning, instead of an endless wait. A minute is the test's
// margin on a busy machine.
struct PortaMuda {
    const char* nome;
    int (*porta)();
};
void PrintTo(const PortaMuda& porta, std::ostream* saida) { *saida << porta.nome; }

class ServidorMudo : public testing::TestWithParam<PortaMuda> {};

TEST_P(ServidorMudo, DaOAvisoEmTempoLimitado) {
    banco::definir_dados_conexao(t::servidor_na_porta(GetParam().porta()));
    m::Gravador gravador;
    std::future<bool> conectou =
        std::async(std::launch::async, [] { return static_cast<bool>(banco::conecta_ex()); });
    ASSERT_EQ(conectou.wait_for(std::chrono::minutes(1)), std::future_status::ready)
        << "conecta_ex não desistiu";
    EXPECT_FALSE(conectou.get());
    EXPECT_EQ(gravador.mensagens(), std::vector{t::aviso_sem_conexao});
}

INSTANTIATE_TEST_SUITE_P(Portas, ServidorMudo,
                         testing::Values(PortaMuda{"NuncaAceita", &t::porta_sem_aceite},
                                         PortaMuda{"NuncaResponde", &t::porta_sem_resposta}),
                         [](const testing::TestParamInfo<PortaMuda>& porta) {
                             return std::string(porta.param.nome);
                         });

}  // namespace
