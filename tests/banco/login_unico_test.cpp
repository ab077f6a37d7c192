// One account per login name under concurrency: registrations and changes of
// access data that race for the same login name, each on its own connection
// as separate desktops would, leave exactly one holder, on a table without a
// unique constraint and whatever the server's default isolation level.
#include <gtest/gtest.h>

#include <barrier>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "banco/conexao/consulta.hpp"
#include "banco/contas/contas.hpp"
#include "banco/contas/login_unico.hpp"
#include "common/mensagens.hpp"
#include "support/banco_teste.hpp"

namespace banco = saldora::banco;
namespace m = saldora::mensagens;
namespace t = saldora::teste;

namespace {

// Collects the boxes of many threads.
class CaixasDeThreads {
public:
    // The base state is swapped in here: definir_destino installs the lambda and its return value,
    // the earlier destination, is kept for the destructor. anterior_ must stay declared last,
    // because members are built in declaration order and the lambda uses trava_ and textos_ as
    // soon as it is installed.
    CaixasDeThreads()
        : anterior_(m::definir_destino([this](const m::Mensagem& mensagem) {
              const std::scoped_lock trava(trava_);
              textos_.push_back(mensagem.texto);
          })) {}
    // Puts the old destination back while the members still exist; the lambda holds this, so it
    // must not stay installed after the object is gone.
    ~CaixasDeThreads() { m::definir_destino(anterior_); }
    CaixasDeThreads(const CaixasDeThreads&) = delete;
    CaixasDeThreads& operator=(const CaixasDeThreads&) = delete;
    std::vector<std::string> textos() {
        const std::scoped_lock trava(trava_);
        return textos_;
    }

private:
    std::mutex trava_;
    std::vector<std::string> textos_;
    m::Destino anterior_;
};

class DisputaDeLogin : public testing::TestWithParam<const char*> {};

TEST_P(DisputaDeLogin, DeixaUmaSoContaComOLogin) {
    t::BancoTeste banco_teste;
    // A database-level default applies only to sessions opened afterwards, so it has to be set
    // before the threads connect.
    banco_teste.executar(std::string("alter database \"") + banco_teste.dados().banco +
                         "\" set default_transaction_isolation = '" + GetParam() + "'");
    constexpr int rodadas = 8;
    constexpr int por_lado = 4;  // registrations, and as many changes
    CaixasDeThreads caixas;
    for (int r = 0; r < rodadas; ++r) {
        SCOPED_TRACE("rodada " + std::to_string(r));
        // A fresh name per round, so the winner of an earlier round cannot decide a later one.
        const std::string login = "disputado_" + std::to_string(r);
        std::vector<int> ids;
        for (int i = 0; i < por_lado; ++i) {
            const std::string proprio = "conta_" + std::to_string(r) + "_" + std::to_string(i);
            ids.push_back(banco_teste.inserir(proprio, proprio, "x"));
        }
        std::barrier largada(2 * por_lado);
        // Each thread writes only its own slot, registrations in 0 to 3 and changes in 4 to 7, so
        // no lock is needed. A slot left at sem_resultado would fail the ja_cadastrado check
        // below.
        std::vector<banco::Resultado<>> resultados(2 * por_lado, banco::Falha::sem_resultado);
        {
            // The jthreads join when this block ends, so the results are read only after all eight
            // are written.
            std::vector<std::jthread> threads;
            for (int i = 0; i < por_lado; ++i) {
                // i is copied because the loop goes on changing it; what is captured by reference
                // outlives the threads.
                threads.emplace_back([&, i] {
                    largada.arrive_and_wait();
                    resultados[static_cast<std::size_t>(i)] = banco::salva_cli_conciliação_BD(
                        "Nova " + std::to_string(r) + "_" + std::to_string(i), login, "senha");
                });
                threads.emplace_back([&, i] {
                    largada.arrive_and_wait();
                    resultados[static_cast<std::size_t>(por_lado + i)] =
                        banco::salva_dados_user(ids[static_cast<std::size_t>(i)], login, "");
                });
            }
        }
        int gravados = 0;
        for (const banco::Resultado<>& resultado : resultados) {
            if (resultado) {
                ++gravados;
            } else {
                EXPECT_EQ(resultado, banco::Falha::ja_cadastrado);
            }
        }
        EXPECT_EQ(gravados, 1);
        EXPECT_EQ(banco_teste.executar("select count(*) from usuario where usuario = $1", {login}),
                  (std::vector<std::vector<std::string>>{{"1"}}));
    }
    EXPECT_TRUE(caixas.textos().empty());
}

INSTANTIATE_TEST_SUITE_P(Isolamento, DisputaDeLogin,
                         testing::Values("read committed", "repeatable read"),
                         [](const testing::TestParamInfo<const char*>& nivel) {
                             // Test names cannot hold spaces, so the level is renamed by index.
                             return nivel.index == 0 ? std::string("ReadCommitted")
                                                     : std::string("RepeatableRead");
                         });

// Another desktop holds the lock of the login name inside a transaction.
// While it lives and works (its session never counted idle), a writer of
// that login gives up after the lock's time with the box that says so; once
// it died (a session with the program's own bounds, gone silent), its lock
// is freed within seconds and the writer goes through without a box.
struct EsperaPelaTrava {
    const char* nome;
    bool viva;
    bool cadastro;
};
void PrintTo(const EsperaPelaTrava& caso, std::ostream* saida) { *saida << caso.nome; }

class TravaDeOutroComputador : public testing::TestWithParam<EsperaPelaTrava> {};

TEST_P(TravaDeOutroComputador, EsperaTemFim) {
    t::BancoTeste banco_teste;
    const int id = banco_teste.inserir("Ana", "ana_antiga", "x");
    const banco::Conexao outro = banco::abrir_conexao(banco_teste.dados());
    ASSERT_TRUE(outro);
    if (GetParam().viva) {
        ASSERT_TRUE(
            banco::sucesso(banco::executar(outro, "set idle_in_transaction_session_timeout = 0")));
    }
    ASSERT_TRUE(banco::iniciar_transacao(outro));
    ASSERT_TRUE(banco::travar_login(outro, "ana"));

    // Without bounds the writer would wait for ever: after half a minute
    // the holder is ended, and the writer's success fails the test.
    std::jthread vigia([&](std::stop_token parar) {
        std::mutex trava;
        std::condition_variable_any sinal;
        std::unique_lock espera(trava);
        sinal.wait_for(espera, parar, std::chrono::seconds(30), [] { return false; });
        if (!parar.stop_requested()) {
            banco_teste.executar(
                "select pg_terminate_backend(pid) from pg_stat_activity where datname = $1 and "
                "pid <> pg_backend_pid() and wait_event is distinct from 'advisory'",
                {banco_teste.dados().banco});
        }
    });
    m::Gravador gravador;
    const banco::Resultado<> salvo = GetParam().cadastro
                                         ? banco::salva_cli_conciliação_BD("Ana Lima", "ana", "s")
                                         : banco::salva_dados_user(id, "ana", "");
    vigia.request_stop();
    if (!GetParam().viva) {
        EXPECT_TRUE(salvo);
        EXPECT_TRUE(gravador.mensagens().empty());
        return;
    }
    EXPECT_EQ(salvo, banco::Falha::recusada);
    ASSERT_EQ(gravador.mensagens().size(), 1u);
    const std::string prefixo =
        GetParam().cadastro ? "Ocorreu um problema para salvar o cliente.\n" : "Erro encontrato:\n";
    EXPECT_TRUE(gravador.mensagens()[0].texto.starts_with(
        prefixo + "outro computador está alterando este usuário agora; tente de novo em instantes"))
        << gravador.mensagens()[0].texto;
    EXPECT_EQ(banco_teste.executar("select count(*) from usuario where usuario = 'ana'"),
              (std::vector<std::vector<std::string>>{{"0"}}));
}

INSTANTIATE_TEST_SUITE_P(Casos, TravaDeOutroComputador,
                         testing::Values(EsperaPelaTrava{"CadastroAtrasDeOutroVivo", true, true},
                                         EsperaPelaTrava{"TrocaAtrasDeOutroVivo", true, false},
                                         EsperaPelaTrava{"CadastroAtrasDeOutroMorto", false, true}),
                         [](const testing::TestParamInfo<EsperaPelaTrava>& caso) {
                             return std::string(caso.param.nome);
                         });

}  // namespace
