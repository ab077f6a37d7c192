// conecta_ex against the test server: a working connection, the one warning
// for every kind of refusal, a bounded wait on a server that never answers,
// and separate connections per call.
#include "banco/conexao/conexao.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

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

// Every refusal gives one warning, which says what happened in the user's
// words and keeps libpq's and the server's in its details, without the
// password.
TEST(Conexao, TodaRecusaDaUmSoAvisoQueDizOQueAconteceu) {
    t::BancoTeste banco_teste;
    struct Caso {
        const char* nome;
        banco::DadosConexao dados;
        std::string causa;
    };
    banco::DadosConexao senha_errada = banco_teste.dados();
    senha_errada.senha += "x";
    banco::DadosConexao papel_inexistente = banco_teste.dados();
    papel_inexistente.usuario = "ninguem";
    banco::DadosConexao banco_inexistente = banco_teste.dados();
    banco_inexistente.banco = "nao_existe";
    banco::DadosConexao nome_desconhecido = banco_teste.dados();
    nome_desconhecido.host = "servidor-que-nao-existe.invalid";
    const std::string host = banco_teste.dados().host;
    const Caso casos[] = {
        {"servidor inalcançável", t::servidor_inalcancavel(),
         t::aviso_sem_conexao().texto.substr(t::aviso_sem_conexao().texto.find("\n\n") + 2)},
        {"senha do papel errada", senha_errada,
         "O servidor recusou o usuário \"saldora\" com essa senha."},
        {"papel inexistente", papel_inexistente,
         "O servidor recusou o usuário \"ninguem\" com essa senha."},
        {"banco inexistente", banco_inexistente,
         "O banco de dados \"nao_existe\" não existe no servidor \"" + host + "\""},
        {"nome desconhecido", nome_desconhecido,
         "O nome do servidor \"servidor-que-nao-existe.invalid\" não foi encontrado."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        banco::definir_dados_conexao(caso.dados);
        m::Gravador gravador;
        EXPECT_FALSE(banco::conecta_ex());
        ASSERT_EQ(gravador.mensagens().size(), 1u);
        const m::Mensagem& aviso = gravador.mensagens()[0];
        EXPECT_EQ(aviso.tipo, m::Tipo::aviso);
        EXPECT_EQ(aviso.titulo, "Aviso do sistema");
        EXPECT_TRUE(aviso.texto.starts_with(
            "Não foi possivel fazer a conexão com o banco de dados. Favor verificar!\n\n" +
            caso.causa))
            << aviso.texto;
        EXPECT_FALSE(aviso.detalhes.empty());
        EXPECT_EQ((aviso.texto + aviso.detalhes).find(caso.dados.senha), std::string::npos);
    }
}

// A database with no free slot (here its own connection limit, refused with
// the same code as a full server) is asked again for a few seconds: a slot
// freed meanwhile gives the connection without a box; none freed gives the
// warning that says so, once the time is over.
TEST(Conexao, SemVagasTentaDeNovoPorTempoLimitado) {
    t::BancoTeste banco_teste;
    banco_teste.executar("alter database " + banco_teste.dados().banco + " connection limit 1");
    {
        banco::Conexao ocupada = banco::abrir_conexao(banco_teste.dados());
        ASSERT_TRUE(ocupada);
        std::jthread liberar([&] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            ocupada = banco::Conexao{};
        });
        m::Gravador gravador;
        EXPECT_TRUE(banco::conecta_ex());
        EXPECT_TRUE(gravador.mensagens().empty());
    }
    const banco::Conexao ocupada = banco::abrir_conexao(banco_teste.dados());
    ASSERT_TRUE(ocupada);
    m::Gravador gravador;
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_FALSE(banco::conecta_ex());
    EXPECT_GE(std::chrono::steady_clock::now() - inicio,
              banco::espera_vagas - std::chrono::seconds(1));
    ASSERT_EQ(gravador.mensagens().size(), 1u);
    EXPECT_NE(gravador.mensagens()[0].texto.find("está sem conexões livres"), std::string::npos)
        << gravador.mensagens()[0].texto;
}

// A hundred desktops start in the same instant on a database that takes
// twenty-five connections at a time (four desktops per slot, as 400 on a
// server of 100; bench/medir_carga.sh runs those on a server of their own,
// since refused attempts also take the shared test server's slots for a
// moment): each one's start test and account count get through, and nobody
// sees a box.
TEST(Conexao, PartidaDeMuitosAoMesmoTempoNaoMostraCaixa) {
    t::BancoTeste banco_teste;
    banco_teste.inserir("Ana", "ana", "x");
    // Under Wine more than about fifteen TLS connections started at once by
    // one process all time out (a desktop starts one at a time); there the
    // same four desktops per slot are fifteen on four.
    const int desktops = t::no_windows ? 15 : 100;
    banco_teste.executar("alter database " + banco_teste.dados().banco + " connection limit " +
                         std::to_string(t::no_windows ? 4 : 25));
    // Each account count holds its connection for a fifth of a second (a
    // policy that sleeps once per row), so the desktops do meet each other.
    banco_teste.executar("alter table usuario enable row level security");
    banco_teste.executar("alter table usuario force row level security");
    banco_teste.executar("create policy devagar on usuario using (pg_sleep(0.2) is not null)");
    std::mutex trava;
    std::vector<std::string> caixas;
    const m::Destino anterior = m::definir_destino([&](const m::Mensagem& mensagem) {
        const std::scoped_lock guarda(trava);
        caixas.push_back(mensagem.texto);
    });
    std::atomic<int> entraram = 0;
    {
        std::barrier largada(desktops);
        std::vector<std::jthread> threads;
        for (int i = 0; i < desktops; ++i) {
            threads.emplace_back([&] {
                largada.arrive_and_wait();
                // The start's test lets its connection go at once.
                if (!banco::conecta_ex()) {
                    return;
                }
                if (banco::verifica_user()) {
                    ++entraram;
                }
            });
        }
    }
    m::definir_destino(anterior);
    EXPECT_EQ(entraram, desktops);
    EXPECT_TRUE(caixas.empty()) << caixas.size() << " caixas; a primeira: " << caixas.at(0)
                                << caixas.at(caixas.size() - 1);
}

// A refusal of another kind is not asked again.
TEST(Conexao, OutraRecusaNaoTentaDeNovo) {
    t::BancoTeste banco_teste;
    banco::DadosConexao senha_errada = banco_teste.dados();
    senha_errada.senha += "x";
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_FALSE(banco::abrir_conexao(senha_errada));
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, banco::espera_vagas / 2);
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

// A connection that the server ends in the middle of the work: the failed
// statement is told as a lost connection, naming the server, with libpq's
// words after it on one line.
TEST(Conexao, ConexaoPerdidaDitaEmPortugues) {
    t::BancoTeste banco_teste;
    const banco::Conexao conexao = banco::conecta_ex();
    ASSERT_TRUE(conexao);
    banco_teste.executar(
        "select pg_terminate_backend(pid) from pg_stat_activity where datname = $1 and pid <> "
        "pg_backend_pid()",
        {banco_teste.dados().banco});
    const banco::Resposta resposta = banco::executar(conexao, "select 1");
    ASSERT_FALSE(banco::sucesso(resposta));
    const std::string texto = banco::texto_erro(conexao, resposta);
    EXPECT_TRUE(texto.starts_with("a conexão com o servidor \"" + banco_teste.dados().host +
                                  "\" caiu durante a operação."))
        << texto;
    EXPECT_NE(texto.find("\n\nMensagem técnica: "), std::string::npos) << texto;
    EXPECT_EQ(texto.find('\t'), std::string::npos) << texto;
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
    ASSERT_EQ(gravador.mensagens().size(), 1u);
    const std::string& texto = gravador.mensagens()[0].texto;
    EXPECT_NE(texto.find("não respondeu na porta " + std::to_string(GetParam().porta()) +
                         " em 10 segundos"),
              std::string::npos)
        << texto;
}

INSTANTIATE_TEST_SUITE_P(Portas, ServidorMudo,
                         testing::Values(PortaMuda{"NuncaAceita", &t::porta_sem_aceite},
                                         PortaMuda{"NuncaResponde", &t::porta_sem_resposta}),
                         [](const testing::TestParamInfo<PortaMuda>& porta) {
                             return std::string(porta.param.nome);
                         });

}  // namespace
