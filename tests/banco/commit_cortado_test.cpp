// Writes whose connection is cut at the COMMIT, many times over, on a
// server whose commits are slow: what the store tells the user must be what
// the table holds, and every outcome that is not a plain success comes with
// its box.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "banco/conexao/commit_incerto.hpp"
#include "banco/contas/contas.hpp"
#include "common/mensagens.hpp"
#include "support/banco_teste.hpp"
#include "support/corte_commit.hpp"

namespace banco = saldora::banco;
namespace m = saldora::mensagens;
namespace t = saldora::teste;

namespace {

constexpr const char* nao_gravada = "a alteração não foi gravada. Tente de novo.";
constexpr const char* incerta = "não foi possível saber se a alteração foi gravada";

// One write's outcome as the user learns it.
struct Desfecho {
    bool feito = false;
    std::vector<m::Mensagem> caixas;
};

bool contem(const std::vector<m::Mensagem>& caixas, const char* texto) {
    return caixas.size() == 1 && caixas[0].texto.find(texto) != std::string::npos;
}

TEST(CommitCortado, OQueODesktopDizEOQueATabelaTem) {
    t::BancoTeste banco_teste;
    constexpr int trocas = 60;
    constexpr int cadastros = 12;
    std::vector<int> ids;
    for (int i = 0; i < trocas; ++i) {
        ids.push_back(
            banco_teste.inserir("Conta " + std::to_string(i), "antigo_" + std::to_string(i), "x"));
    }
    banco_teste.atrasar_commits(20);
    t::CortesNoCommit cortes(banco_teste.dados().porta_bd, 0.15, 0.3);
    banco::DadosConexao dados = banco_teste.dados();
    dados.porta_bd = cortes.porta();
    dados.sem_tls = true;  // the relay reads the statements
    banco::definir_dados_conexao(dados);

    std::vector<Desfecho> desfechos;
    for (int i = 0; i < trocas + cadastros; ++i) {
        m::Gravador gravador;
        const std::string n = std::to_string(i);
        const bool feito = i < trocas
                               ? static_cast<bool>(banco::salva_dados_user(ids[i], "novo_" + n, ""))
                               : static_cast<bool>(banco::salva_cli_conciliação_BD(
                                     "Cadastro " + n, "cadastro_" + n, "senha"));
        desfechos.push_back({feito, gravador.mensagens()});
    }
    const auto [antes, depois] = cortes.parar();
    EXPECT_GT(antes, 0);
    EXPECT_GT(depois, 0);

    const std::vector<t::LinhaUsuario> linhas = banco_teste.linhas();
    const auto gravado = [&](int i) {
        const std::string login = (i < trocas ? "novo_" : "cadastro_") + std::to_string(i);
        for (const t::LinhaUsuario& linha : linhas) {
            if (linha.usuario == login) {
                return true;
            }
        }
        return false;
    };
    int falhas = 0;
    for (int i = 0; i < trocas + cadastros; ++i) {
        SCOPED_TRACE(i);
        const Desfecho& desfecho = desfechos[i];
        if (desfecho.feito) {
            EXPECT_TRUE(gravado(i));
            EXPECT_TRUE(desfecho.caixas.empty());
        } else {
            ++falhas;
            EXPECT_FALSE(gravado(i));
            // A lookup that waits while the transaction is in progress
            // always learns the outcome on this loopback server.
            EXPECT_TRUE(contem(desfecho.caixas, nao_gravada))
                << (desfecho.caixas.empty() ? "sem caixa" : desfecho.caixas[0].texto);
            EXPECT_FALSE(contem(desfecho.caixas, incerta));
        }
    }
    EXPECT_EQ(falhas, antes);
}

// A commit still in progress when the lookup's time is over (a server that
// takes longer to commit than the desktop waits): the user is told that the
// outcome is unknown, and to look.
TEST(CommitCortado, DesfechoQueNaoChegaATempoEDitoIncerto) {
    t::BancoTeste banco_teste;
    const int id = banco_teste.inserir("Ana", "ana", "x");
    banco_teste.atrasar_commits(static_cast<int>(
        std::chrono::milliseconds(banco::espera_desfecho + std::chrono::seconds(2)).count()));
    t::CortesNoCommit cortes(banco_teste.dados().porta_bd, 0.0, 1.0);
    banco::DadosConexao dados = banco_teste.dados();
    dados.porta_bd = cortes.porta();
    dados.sem_tls = true;  // the relay reads the statements
    banco::definir_dados_conexao(dados);
    m::Gravador gravador;
    EXPECT_EQ(banco::salva_dados_user(id, "ana2", ""), banco::Falha::sem_resultado);
    ASSERT_EQ(gravador.mensagens().size(), 1u);
    EXPECT_EQ(gravador.mensagens()[0].tipo, m::Tipo::aviso);
    EXPECT_NE(
        gravador.mensagens()[0].texto.find(std::string(incerta) + ": entre de novo para conferir"),
        std::string::npos)
        << gravador.mensagens()[0].texto;
}

}  // namespace
