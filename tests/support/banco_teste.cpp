// A fresh database per test on the test run's server.
#include "support/banco_teste.hpp"

#include <atomic>
#include <optional>
#include <random>
#include <stdexcept>

#include "banco/conexao/conexao.hpp"
#include "banco/conexao/consulta.hpp"
#include "banco/configuracao/configuracao.hpp"
#include "banco/contas/senha_protegida.hpp"
#include "support/sistema.hpp"

namespace saldora::teste {
namespace {

// Reads the file at each call, and throws when it cannot, so a test never goes on with made-up
// settings.
banco::DadosConexao ler_servidor() {
    const std::optional<banco::DadosConexao> dados = banco::ler_configuracao(SALDORA_PG_INI);
    if (!dados) {
        throw std::runtime_error("test server settings unreadable: " SALDORA_PG_INI);
    }
    return *dados;
}

// Turns a failed connection into an exception, so callers can use the result without checking it.
banco::Conexao conectar(const banco::DadosConexao& dados) {
    banco::Conexao conexao = banco::abrir_conexao(dados);
    if (!conexao) {
        throw std::runtime_error("no connection to the test database " + dados.banco);
    }
    return conexao;
}

std::vector<std::vector<std::string>> rodar(const banco::Conexao& conexao, const std::string& sql,
                                            const std::vector<std::string>& parametros) {
    // Holds pointers into the strings of parametros, which must outlive the query.
    std::vector<const char*> valores;
    for (const std::string& p : parametros) {
        valores.push_back(p.c_str());
    }
    const banco::Resposta resultado = banco::executar_valores(conexao, sql.c_str(), valores);
    if (!banco::sucesso(resultado)) {
        throw std::runtime_error(sql + ": " + banco::texto_erro(conexao, resultado));
    }
    std::vector<std::vector<std::string>> linhas;
    for (int i = 0; i < PQntuples(resultado.get()); ++i) {
        std::vector<std::string>& linha = linhas.emplace_back();
        for (int j = 0; j < PQnfields(resultado.get()); ++j) {
            // libpq gives an empty string for a null column, so the two look alike in the result.
            linha.emplace_back(PQgetvalue(resultado.get(), i, j));
        }
    }
    return linhas;
}

// Unique across the test executables running at once and across the
// databases of one process.
std::string nome_unico() {
    static std::atomic<int> contador = 0;
    const unsigned sorteio = std::random_device{}();
    // Process 4321 making its second database with a draw of 7000042 gets saldora_t_4321_2_42. The
    // process number separates programs running at once, the counter the databases of one process,
    // and the draw helps when a process number is used again.
    return "saldora_t_" + std::to_string(id_processo()) + "_" + std::to_string(++contador) + "_" +
           std::to_string(sorteio % 1000000);
}

}  // namespace

BancoTeste::BancoTeste(const std::string& codificacao) : servidor_(ler_servidor()) {
    dados_ = servidor_;
    dados_.banco = nome_unico();
    {
        // Goes through the server's configured database, as the new one does not exist yet.
        // PostgreSQL's template0 allows an encoding other than the default template's.
        const banco::Conexao conexao = conectar(servidor_);
        rodar(conexao,
              "create database \"" + dados_.banco + "\" template template0 encoding '" +
                  codificacao + "' lc_collate 'C' lc_ctype 'C'",
              {});
    }
    const banco::Conexao conexao = conectar(dados_);
    rodar(conexao,
          "create table usuario (id_usuario serial primary key, nome text, usuario text, "
          "senha text)",
          {});
    // Comes last, so the program is pointed at the new database only once its table exists.
    banco::definir_dados_conexao(dados_);
}

BancoTeste::~BancoTeste() {
    // Does not use conectar, which throws. It connects to the configured database because
    // PostgreSQL refuses to drop the one a session is using.
    banco::Conexao conexao = banco::abrir_conexao(servidor_);
    if (conexao) {
        // The force option ends sessions still open on the database, which would otherwise block
        // the drop.
        const std::string sql = "drop database if exists \"" + dados_.banco + "\" with (force)";
        const banco::Resposta resultado = banco::executar(conexao, sql.c_str());
    }
}

std::vector<std::vector<std::string>> BancoTeste::executar(
    const std::string& sql, const std::vector<std::string>& parametros) {
    // A new connection each time: every call commits by itself, and temporary tables or session
    // settings do not reach the next.
    const banco::Conexao conexao = conectar(dados_);
    return rodar(conexao, sql, parametros);
}

int BancoTeste::inserir(const std::string& nome, const std::string& usuario,
                        const std::string& senha_armazenada) {
    // "returning" hands back the generated id in the same statement, with no second query that
    // could pick up another row.
    const auto linhas = executar(
        "insert into usuario (nome, usuario, senha) values ($1, $2, $3) returning id_usuario",
        {nome, usuario, senha_armazenada});
    return std::stoi(linhas.at(0).at(0));
}

int BancoTeste::inserir_conta(const std::string& nome, const std::string& usuario,
                              const std::string& senha) {
    // Stores the hash and not the password, through the program's own function; inserir stores its
    // text as given.
    const std::optional<std::string> hash = banco::gerar_hash_senha(senha);
    if (!hash) {
        throw std::runtime_error("não foi possível gerar o hash da senha");
    }
    return inserir(nome, usuario, *hash);
}

std::vector<LinhaUsuario> BancoTeste::linhas() {
    std::vector<LinhaUsuario> resultado;
    for (const auto& linha :
         executar("select id_usuario, nome, usuario, senha from usuario order by id_usuario")) {
        resultado.push_back({std::stoi(linha.at(0)), linha.at(1), linha.at(2), linha.at(3)});
    }
    return resultado;
}

void BancoTeste::recusar_commits() {
    // The trigger is deferred, so inside a transaction the insert or update succeeds and the error
    // comes only at the commit.
    executar(
        "create function recusar() returns trigger language plpgsql as "
        "$$ begin raise exception 'recusado no commit'; end $$");
    executar(
        "create constraint trigger recusar_no_commit after insert or update on usuario "
        "deferrable initially deferred for each row execute function recusar()");
}

void BancoTeste::atrasar_commits(int ms) {
    // Dividing by 1000.0 keeps the fraction: 250 ms becomes 0.250000 s, where whole division would
    // give 0. The trigger runs for each row, so two changed rows wait twice as long at the commit.
    executar(
        "create function atrasar() returns trigger language plpgsql as "
        "$$ begin perform pg_sleep(" +
        std::to_string(ms / 1000.0) + "); return null; end $$");
    executar(
        "create constraint trigger atrasar_no_commit after insert or update on usuario "
        "deferrable initially deferred for each row execute function atrasar()");
}

banco::DadosConexao servidor_inalcancavel() { return servidor_na_porta(porta_fechada()); }

banco::DadosConexao servidor_na_porta(int porta) {
    // Starts from the settings file, so it needs no BancoTeste and names the configured database.
    banco::DadosConexao dados = ler_servidor();
    dados.porta_bd = porta;
    return dados;
}

}  // namespace saldora::teste
