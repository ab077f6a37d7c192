// The local database on Windows, with the PostgreSQL programs the installer
// ships: the first use creates the cluster, its role, database and table and
// the settings file; uses share one server and the last one stops it; a
// taken port is left for another; the TCP listener lets nobody in without
// the generated passwords.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "banco/conexao/conexao.hpp"
#include "banco/conexao/transporte.hpp"
#include "banco/configuracao/configuracao.hpp"
#include "banco/local/banco_local.hpp"
#include "banco/local/banco_local_textos.hpp"
#include "common/mensagens.hpp"
#include "support/arquivos.hpp"
#include "support/sistema.hpp"

namespace banco = saldora::banco;
namespace m = saldora::mensagens;
namespace fs = std::filesystem;

namespace {

struct FecharPg {
    void operator()(PGconn* conexao) const noexcept { PQfinish(conexao); }
};
using Pg = std::unique_ptr<PGconn, FecharPg>;

Pg conectar(int porta, const std::string& usuario, const std::string& senha,
            const std::string& banco_dados = "valida_user") {
    const std::string texto_porta = std::to_string(porta);
    const char* const chaves[] = {"host", "port", "dbname", "user", "password", "connect_timeout",
                                  nullptr};
    const char* const valores[] = {"127.0.0.1",     texto_porta.c_str(), banco_dados.c_str(),
                                   usuario.c_str(), senha.c_str(),       "10",
                                   nullptr};
    return Pg(PQconnectdbParams(chaves, valores, 0));
}

// The status of one statement on `conexao`.
ExecStatusType executar(PGconn* conexao, const char* sql) {
    const std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(conexao, sql), &PQclear);
    return PQresultStatus(r.get());
}

std::string ler(const fs::path& arquivo) {
    std::ifstream entrada(arquivo, std::ios::binary);
    std::ostringstream texto;
    texto << entrada.rdbuf();
    return texto.str();
}

// A TCP listener on 127.0.0.1:porta for as long as it lives.
class PortaOcupada {
public:
    explicit PortaOcupada(int porta) {
        WSADATA dados;
        ::WSAStartup(MAKEWORD(2, 2), &dados);
        soquete_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_port = ::htons(static_cast<u_short>(porta));
        endereco.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
        ocupada_ = ::bind(soquete_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) == 0 &&
                   ::listen(soquete_, 1) == 0;
    }
    ~PortaOcupada() {
        ::closesocket(soquete_);
        ::WSACleanup();
    }
    PortaOcupada(const PortaOcupada&) = delete;
    PortaOcupada& operator=(const PortaOcupada&) = delete;
    bool ocupada() const { return ocupada_; }

private:
    SOCKET soquete_ = INVALID_SOCKET;
    bool ocupada_ = false;
};

class BancoLocalWindows : public testing::Test {
protected:
    banco::LugarBancoLocal lugar() const {
        return {pasta_.caminho() / L"local", fs::path(SALDORA_PG_PROGRAMAS),
                pasta_.caminho() / L"config" / L"saldora.ini"};
    }

    banco::DadosConexao dados() const {
        const auto lidos = banco::ler_configuracao(lugar().ini);
        EXPECT_TRUE(lidos);
        return lidos.value_or(banco::DadosConexao{});
    }

    bool responde() const {
        const banco::DadosConexao d = dados();
        return PQstatus(conectar(d.porta_bd, d.usuario, d.senha).get()) == CONNECTION_OK;
    }

    saldora::teste::PastaTemporaria pasta_{"saldora-banco-local"};
};

// One fixture runs the life of a cluster: made, used twice at once, stopped
// by the last use, started again on another port when its own is taken.
TEST_F(BancoLocalWindows, CriadoCompartilhadoParadoPeloUltimoEMovidoDePorta) {
    m::Gravador gravador;
    {
        auto uso = banco::usar_banco_local(lugar());
        ASSERT_TRUE(uso) << (gravador.mensagens().empty() ? "" : gravador.mensagens()[0].texto);
        ASSERT_TRUE(fs::exists(lugar().ini));
        const banco::DadosConexao d = dados();
        EXPECT_EQ(d.host, "127.0.0.1");
        EXPECT_LT(d.porta_bd, 49152);
        EXPECT_EQ(ler(lugar().base / L"dados" / L"pg_hba.conf"), banco::local::pg_hba());

        const Pg conexao = conectar(d.porta_bd, d.usuario, d.senha);
        ASSERT_EQ(PQstatus(conexao.get()), CONNECTION_OK) << PQerrorMessage(conexao.get());
        EXPECT_EQ(executar(conexao.get(),
                           "insert into usuario (nome, usuario, senha) values "
                           "('Ana', 'ana', 'x')"),
                  PGRES_COMMAND_OK);
        // The column usuario is unique.
        EXPECT_EQ(executar(conexao.get(),
                           "insert into usuario (nome, usuario, senha) values "
                           "('Outra Ana', 'ana', 'y')"),
                  PGRES_FATAL_ERROR);

        // Whoever knows the port but not the passwords gets nowhere.
        for (const auto& [usuario, banco_dados] :
             {std::pair{"saldora", "valida_user"}, std::pair{"postgres", "postgres"},
              std::pair{"saldora", "postgres"}}) {
            SCOPED_TRACE(usuario + std::string("@") + banco_dados);
            EXPECT_NE(PQstatus(conectar(d.porta_bd, usuario, "", banco_dados).get()),
                      CONNECTION_OK);
            EXPECT_NE(PQstatus(conectar(d.porta_bd, usuario, "errada", banco_dados).get()),
                      CONNECTION_OK);
        }

        // The program's own path: the listener on the port is this user's
        // server, so the connection is made (without TLS, which the server
        // lacks); nothing listening on another port, nothing is tried.
        EXPECT_TRUE(uso->servidor_proprio());
        banco::DadosConexao proprio = d;
        proprio.banco_local = true;
        EXPECT_TRUE(banco::abrir_conexao(proprio));
        proprio.porta_bd = saldora::teste::porta_fechada();
        EXPECT_FALSE(banco::porta_local_confiavel(proprio));

        {
            auto segundo = banco::usar_banco_local(lugar());
            ASSERT_TRUE(segundo);
            EXPECT_EQ(dados().porta_bd, d.porta_bd);
        }
        EXPECT_TRUE(responde()) << "the first use still holds the server";
    }
    EXPECT_FALSE(responde()) << "the last use stopped the server";
    EXPECT_TRUE(gravador.mensagens().empty());

    const int antiga = dados().porta_bd;
    const PortaOcupada ocupada(antiga);
    ASSERT_TRUE(ocupada.ocupada());
    {
        auto uso = banco::usar_banco_local(lugar());
        ASSERT_TRUE(uso) << (gravador.mensagens().empty() ? "" : gravador.mensagens()[0].texto);
        EXPECT_NE(dados().porta_bd, antiga);
        EXPECT_TRUE(responde());
    }
    EXPECT_FALSE(responde());
    EXPECT_TRUE(gravador.mensagens().empty());

    // Settings that name another server leave the cluster there stopped.
    const banco::DadosConexao d = dados();
    { std::ofstream(lugar().ini) << "host=servidor.da.prefeitura\nsenha=x\n"; }
    {
        auto uso = banco::usar_banco_local(lugar());
        ASSERT_TRUE(uso);
        EXPECT_NE(PQstatus(conectar(d.porta_bd, d.usuario, d.senha).get()), CONNECTION_OK);
    }
    EXPECT_TRUE(gravador.mensagens().empty());
}

// A settings file that names another server, or that the settings reader
// refuses (the program's own read then says why, once), leaves the cluster
// alone without a box; a cluster folder without a settings file is not made
// again over its data.
TEST_F(BancoLocalWindows, OutroServidorOuClusterSemArquivo) {
    m::Gravador gravador;
    fs::create_directories(lugar().ini.parent_path());
    for (const char* ini :
         {"host=servidor.da.prefeitura\nsenha=x\n", "host=127.0.0.1\nporta_bd=abc\nsenha=x\n"}) {
        SCOPED_TRACE(ini);
        { std::ofstream(lugar().ini) << ini; }
        EXPECT_TRUE(banco::usar_banco_local(lugar()));
        EXPECT_FALSE(fs::exists(lugar().base));
    }

    fs::remove(lugar().ini);
    ASSERT_TRUE(banco::usar_banco_local(lugar()));
    fs::remove(lugar().ini);
    EXPECT_FALSE(banco::usar_banco_local(lugar()));
    ASSERT_EQ(gravador.mensagens().size(), 1u);
    EXPECT_TRUE(gravador.mensagens()[0].texto.starts_with("Já existe um banco local em "))
        << gravador.mensagens()[0].texto;
}

}  // namespace
