// Whom the role's password reaches. A stranger on a loopback port that
// refuses TLS and asks for the password in clear gets nothing from any path
// that connects (the login, the account operations, "Testar conexão") unless
// the settings say sem_tls; a server whose certificate does not check out
// gets nothing either; and a program of another user squatting on the local
// database's port is not even connected to, the user being told why.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "banco/conexao/conexao.hpp"
#include "banco/conexao/teste_conexao.hpp"
#include "banco/conexao/transporte.hpp"
#include "common/mensagens.hpp"
#include "support/banco_teste.hpp"
#include "support/servidor_falso.hpp"
#include "support/sistema.hpp"

namespace banco = saldora::banco;
namespace m = saldora::mensagens;
namespace t = saldora::teste;

namespace {

struct Caminho {
    const char* nome;
    std::function<void(const banco::DadosConexao&)> conectar;
};

const Caminho caminhos[] = {
    {"login",
     [](const banco::DadosConexao& dados) {
         banco::definir_dados_conexao(dados);
         static_cast<void>(banco::conecta_ex());
     }},
    {"sem mensagem", [](const auto& dados) { static_cast<void>(banco::abrir_conexao(dados)); }},
    {"Testar conexão", [](const auto& dados) { static_cast<void>(banco::testar_conexao(dados)); }},
};

TEST(Transporte, UmEstranhoSemTlsNaoRecebeASenha) {
    for (const Caminho& caminho : caminhos) {
        SCOPED_TRACE(caminho.nome);
        t::ServidorFalso estranho;
        const banco::DadosConexao dados = t::servidor_na_porta(estranho.porta());
        m::Gravador gravador;
        caminho.conectar(dados);
        EXPECT_GE(estranho.conexoes(), 1);
        EXPECT_EQ(estranho.recebido(), "");
    }
}

// What the settings ask for explicitly: the same stranger then gets the
// password, and the test of the server says so in red.
TEST(Transporte, SemTlsASenhaPassaLegivel) {
    for (const Caminho& caminho : caminhos) {
        SCOPED_TRACE(caminho.nome);
        t::ServidorFalso estranho;
        banco::DadosConexao dados = t::servidor_na_porta(estranho.porta());
        dados.sem_tls = true;
        m::Gravador gravador;
        caminho.conectar(dados);
        EXPECT_NE(estranho.recebido().find(dados.senha), std::string::npos);
        EXPECT_TRUE(banco::senha_legivel_na_rede(dados));
    }
}

TEST(Transporte, TesteDizQueASenhaNaoFoiEnviada) {
    t::ServidorFalso estranho;
    const banco::DadosConexao dados = t::servidor_na_porta(estranho.porta());
    const banco::ResultadoTesteConexao resultado = banco::testar_conexao(dados);
    EXPECT_EQ(resultado.estado, banco::EstadoConexao::tls_recusado) << resultado.detalhe;
    EXPECT_NE(banco::descrever_teste(resultado, dados).find("a senha não foi enviada"),
              std::string::npos);
    EXPECT_FALSE(banco::senha_legivel_na_rede(dados));
}

// The real server, with a certificate that is not good enough: signed by
// another authority, or for another name.
TEST(Transporte, CertificadoQueNaoConfereRecusado) {
    t::BancoTeste banco_teste;
    const std::filesystem::path pasta = t::criar_pasta_unica("saldora-outra-ca");
    const std::string outra_ca = t::caminho_de_ferramenta(pasta / "outra.crt");
    ASSERT_EQ(t::executar({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                           "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1", "-subj",
                           "/CN=Outra autoridade", "-keyout",
                           t::caminho_de_ferramenta(pasta / "outra.key"), "-out", outra_ca})
                  .codigo,
              0);
    struct Caso {
        const char* nome;
        std::function<void(banco::DadosConexao&)> mudar;
    };
    const Caso casos[] = {
        {"outra autoridade", [&](auto& d) { d.certificado_ca = (pasta / "outra.crt").string(); }},
        {"outro nome", [](auto& d) { d.host = "localhost"; }},
        {"sem autoridade", [&](auto& d) { d.certificado_ca = (pasta / "nenhuma.crt").string(); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        banco::DadosConexao dados = banco_teste.dados();
        caso.mudar(dados);
        EXPECT_EQ(banco::testar_conexao(dados).estado, banco::EstadoConexao::tls_recusado);
        EXPECT_FALSE(banco::abrir_conexao(dados));
    }
    std::filesystem::remove_all(pasta);
}

// The local database on 127.0.0.1: a listener of another user on its port
// is never connected to, and the login tells the user; this user's own is.
TEST(Transporte, PortaLocalDeOutroUsuarioNaoRecebeNada) {
    t::ServidorFalso invasor(true);
    if (!invasor.ouvindo()) {
        GTEST_SKIP() << "só como root, que cria o soquete como outro usuário";
    }
    banco::DadosConexao dados = t::servidor_na_porta(invasor.porta());
    dados.banco_local = true;
    m::Gravador gravador;
    banco::definir_dados_conexao(dados);
    EXPECT_FALSE(banco::conecta_ex());
    EXPECT_FALSE(banco::abrir_conexao(dados));
    EXPECT_EQ(banco::testar_conexao(dados).estado, banco::EstadoConexao::porta_ocupada);
    EXPECT_EQ(invasor.conexoes(), 0);
    ASSERT_EQ(gravador.mensagens().size(), 1U);
    EXPECT_EQ(gravador.mensagens()[0].texto, banco::texto_porta_ocupada(invasor.porta()));

    t::ServidorFalso proprio;
    dados.porta_bd = proprio.porta();
    static_cast<void>(banco::abrir_conexao(dados));
    EXPECT_GE(proprio.conexoes(), 1);
}

TEST(Transporte, PortaLocalSemNinguemNaoEConfiavel) {
    banco::DadosConexao dados = t::servidor_na_porta(t::porta_fechada());
    dados.banco_local = true;
    EXPECT_FALSE(banco::porta_local_confiavel(dados));
}

}  // namespace
