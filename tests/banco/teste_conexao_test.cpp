// "Testar conexão" against the test server: each outcome it can tell, the
// words it gives for it (never the password, never the server's words
// alone), that it writes nothing, and that it gives up in its own time.
#include "banco/conexao/teste_conexao.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "banco/conexao/tabela_usuario.hpp"
#include "support/banco_teste.hpp"
#include "support/servidor_falso.hpp"
#include "support/sistema.hpp"

namespace banco = saldora::banco;
namespace t = saldora::teste;
using banco::EstadoConexao;
using std::chrono::milliseconds;

namespace {

struct Caso {
    const char* nome;
    // Changes the test database or the settings before the test.
    std::function<void(t::BancoTeste&, banco::DadosConexao&)> preparar;
    EstadoConexao esperado;
    const char* trecho;  // part of the words expected for it
};

const Caso casos[] = {
    {"BancoPronto", [](auto&, auto&) {}, EstadoConexao::pronta, "A conexão funcionou: o banco"},
    {"PortaSemServidor", [](auto&, auto& d) { d.porta_bd = t::porta_fechada(); },
     EstadoConexao::sem_servidor, "Não foi possível chegar ao servidor \"127.0.0.1\" na porta"},
    {"NomeDesconhecido", [](auto&, auto& d) { d.host = "nao-existe.invalid"; },
     EstadoConexao::nome_desconhecido, "\"nao-existe.invalid\" não foi encontrado"},
    {"SenhaErrada", [](auto&, auto& d) { d.senha += "-errada"; }, EstadoConexao::acesso_recusado,
     "recusou o usuário \"saldora\" com essa senha"},
    {"UsuarioInexistente", [](auto&, auto& d) { d.usuario = "ninguem"; },
     EstadoConexao::acesso_recusado, "recusou o usuário \"ninguem\""},
    {"BancoInexistente", [](auto&, auto& d) { d.banco = "nao_existe"; },
     EstadoConexao::banco_inexistente, "\"nao_existe\" não existe no servidor \"127.0.0.1\""},
    {"TabelaAusenteCriavel", [](auto& b, auto&) { b.executar("drop table usuario"); },
     EstadoConexao::tabela_sera_criada, "o Saldora vai criá-la"},
    {"TabelaAusenteSemPermissao",
     [](auto& b, auto&) {
         b.executar("drop table usuario");
         b.executar("revoke create on schema public from public, pg_database_owner");
     },
     EstadoConexao::tabela_sem_permissao, banco::sql_tabela_usuario},
    {"TabelaSemAcesso", [](auto& b, auto&) { b.executar("revoke update on usuario from saldora"); },
     EstadoConexao::tabela_sem_acesso, "não tem acesso à tabela \"usuario\""},
};

void PrintTo(const Caso& caso, std::ostream* saida) { *saida << caso.nome; }

class TesteConexao : public testing::TestWithParam<Caso> {};

TEST_P(TesteConexao, DizOQueAconteceuSemASenha) {
    t::BancoTeste banco_teste;
    banco::DadosConexao dados = banco_teste.dados();
    GetParam().preparar(banco_teste, dados);

    const banco::ResultadoTesteConexao resultado = banco::testar_conexao(dados);
    EXPECT_EQ(resultado.estado, GetParam().esperado) << resultado.detalhe;
    const std::string texto = banco::descrever_teste(resultado, dados);
    EXPECT_NE(texto.find(GetParam().trecho), std::string::npos) << texto;
    EXPECT_EQ(texto.find(dados.senha), std::string::npos) << texto;
    // The server's own words never reach the user in these cases.
    for (const char* ingles : {"FATAL", "password", "does not exist", "failed", "denied"}) {
        EXPECT_EQ(texto.find(ingles), std::string::npos) << texto;
    }
    EXPECT_EQ(banco::conexao_utilizavel(resultado.estado),
              GetParam().esperado == EstadoConexao::pronta ||
                  GetParam().esperado == EstadoConexao::tabela_sera_criada);
}

INSTANTIATE_TEST_SUITE_P(Casos, TesteConexao, testing::ValuesIn(casos),
                         [](const testing::TestParamInfo<Caso>& caso) {
                             return std::string(caso.param.nome);
                         });

// Only looking: a missing table is told, not made.
TEST(TesteConexaoSemEfeito, NaoCriaATabela) {
    t::BancoTeste banco_teste;
    banco_teste.executar("drop table usuario");
    ASSERT_EQ(banco::testar_conexao(banco_teste.dados()).estado, EstadoConexao::tabela_sera_criada);
    EXPECT_EQ(banco_teste.executar("select to_regclass('usuario') is null"),
              (std::vector<std::vector<std::string>>{{"t"}}));
}

// A server that never takes the connection, takes it and never answers, or
// lets the role in and then never answers a statement, is given up after
// the test's own time, not libpq's or the system's.
TEST(TesteConexaoSemResposta, DesisteNoTempoDado) {
    const t::ServidorFalso calado(false, true);
    for (const auto& [nome, porta] : {std::pair{"NuncaAceita", t::porta_sem_aceite()},
                                      std::pair{"NuncaResponde", t::porta_sem_resposta()},
                                      std::pair{"EntraECala", calado.porta()}}) {
        SCOPED_TRACE(nome);
        banco::DadosConexao dados = t::servidor_na_porta(porta);
        // The stranger has no TLS; with TLS required the login never comes.
        dados.sem_tls = porta == calado.porta();
        const auto início = std::chrono::steady_clock::now();
        const auto resultado = banco::testar_conexao(dados, milliseconds(2000));
        const auto passou = std::chrono::steady_clock::now() - início;
        EXPECT_EQ(resultado.estado, EstadoConexao::tempo_esgotado);
        EXPECT_GE(passou, milliseconds(1900));
        EXPECT_LT(passou, std::chrono::seconds(10));
        EXPECT_NE(banco::descrever_teste(resultado, dados, milliseconds(2000))
                      .find("não respondeu na porta " + std::to_string(porta) + " em 2 segundos"),
                  std::string::npos);
    }
}

}  // namespace
