// The local database on Windows: a PostgreSQL cluster of the user's own in
// %LOCALAPPDATA%\Saldora, made at the program's first start, listening on
// 127.0.0.1 only with password logins only, and running while any Saldora
// program holds a use of it.
//
// Use count: every holder keeps a shared lock on uso.lock; starting and
// stopping happen under the exclusive lock on arranque.lock, and a holder
// that goes stops the server only when it can take uso.lock exclusively,
// i.e. when it was the last. The system drops a dead process' locks, so a
// program killed outright leaves the server to the next one that ends last.
// The server is always started through pg_ctl and made by initdb, which run
// it with a restricted token: postgres.exe itself refuses an administrator.
#include <libpq-fe.h>
#include <shlobj.h>
#include <windows.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "banco/configuracao/arquivo_privado.hpp"
#include "banco/configuracao/configuracao.hpp"
#include "banco/local/banco_local.hpp"
#include "banco/local/banco_local_textos.hpp"
#include "banco/local/sistema_local_windows.hpp"
#include "common/caminho_utf8.hpp"
#include "common/mensagens.hpp"

namespace saldora::banco {
namespace {

namespace fs = std::filesystem;

// How many ports are tried when the chosen one is taken.
constexpr int tentativas_porta = 10;

void avisar(const std::string& texto) { mensagens::aviso("Aviso do sistema", texto); }

std::string exibir(fs::path caminho) { return texto_utf8(caminho.make_preferred()); }

std::string ler_arquivo(const fs::path& arquivo) {
    std::ifstream entrada(arquivo, std::ios::binary);
    std::ostringstream texto;
    texto << entrada.rdbuf();
    return texto.str();
}

// One key of a settings file written by this program (unquoted values).
std::string ler_chave(const std::string& ini, std::string_view chave) {
    std::string valor;
    std::istringstream linhas(ini);
    for (std::string linha; std::getline(linhas, linha);) {
        if (!linha.empty() && linha.back() == '\r') {
            linha.pop_back();
        }
        if (linha.size() > chave.size() && linha.starts_with(chave) && linha[chave.size()] == '=') {
            valor = linha.substr(chave.size() + 1);
        }
    }
    return valor;
}

std::wstring largo(const fs::path& caminho) { return fs::path(caminho).make_preferred().wstring(); }

// The cluster's files and programs.
class Cluster {
public:
    explicit Cluster(const LugarBancoLocal& lugar)
        : lugar_(lugar), dados_(lugar.base / L"dados"), log_(lugar.base / L"servidor.log") {}

    const fs::path& dados() const { return dados_; }
    bool existe() const { return fs::exists(dados_ / L"PG_VERSION"); }
    std::optional<int> porta() const {
        return local::porta_da_conf(ler_arquivo(dados_ / L"postgresql.auto.conf"));
    }

    bool rodando() const { return pg_ctl({L"status", L"-D", largo(dados_)}) == 0; }

    // Starts the server; when its port is taken, moves it to another one.
    // The port it listens on, or nothing (after a box) when it did not start.
    std::optional<int> iniciar() const {
        for (int tentativa = 0; tentativa < tentativas_porta; ++tentativa) {
            std::error_code falha;
            const auto antes = fs::exists(log_) ? fs::file_size(log_, falha) : 0;
            if (pg_ctl({L"start", L"-D", largo(dados_), L"-l", largo(log_), L"-w", L"-t", L"60"}) ==
                0) {
                return porta();
            }
            const std::string registro = ler_arquivo(log_).substr(falha ? 0 : antes);
            if (registro.find("could not bind") == std::string::npos &&
                registro.find("already in use") == std::string::npos) {
                break;
            }
            const fs::path conf = dados_ / L"postgresql.auto.conf";
            if (!gravar_arquivo_privado(
                    conf, local::conf_com_porta(ler_arquivo(conf), local::porta_aleatoria()))) {
                break;
            }
        }
        avisar("O servidor do banco de dados local do Saldora não iniciou; veja " + exibir(log_) +
               ".");
        return std::nullopt;
    }

    void parar() const {
        if (rodando()) {
            pg_ctl({L"stop", L"-D", largo(dados_), L"-m", L"fast", L"-w"});
        }
    }

    int initdb(const fs::path& arquivo_senha) const {
        return windows::executar_oculto(
            lugar_.programas / L"initdb.exe",
            {L"-D", largo(dados_), L"-U",
             std::wstring(local::superusuario.begin(), local::superusuario.end()), L"-E", L"UTF8",
             L"--locale=C", L"--auth=scram-sha-256", L"--pwfile=" + largo(arquivo_senha)},
            lugar_.base / L"initdb.log");
    }

private:
    int pg_ctl(const std::vector<std::wstring>& argumentos) const {
        return windows::executar_oculto(lugar_.programas / L"pg_ctl.exe", argumentos,
                                        lugar_.base / L"pg_ctl.log");
    }

    LugarBancoLocal lugar_;
    fs::path dados_;
    fs::path log_;
};

struct FecharPg {
    void operator()(PGconn* conexao) const noexcept { PQfinish(conexao); }
};

// Runs `comandos` in one session on the cluster; the first error's text, or
// empty when all ran.
std::string executar_sql(int porta, const std::string& banco, std::string_view usuario,
                         const std::string& senha, const std::vector<std::string>& comandos) {
    const std::string texto_porta = std::to_string(porta);
    const std::string texto_usuario(usuario);
    const char* const chaves[] = {"host", "port", "dbname", "user", "password", "sslmode", nullptr};
    const char* const valores[] = {
        "127.0.0.1",   texto_porta.c_str(), banco.c_str(), texto_usuario.c_str(),
        senha.c_str(), "disable",           nullptr};
    const std::unique_ptr<PGconn, FecharPg> conexao(PQconnectdbParams(chaves, valores, 0));
    if (PQstatus(conexao.get()) != CONNECTION_OK) {
        return PQerrorMessage(conexao.get());
    }
    for (const std::string& comando : comandos) {
        const std::unique_ptr<PGresult, decltype(&PQclear)> resultado(
            PQexec(conexao.get(), comando.c_str()), &PQclear);
        if (PQresultStatus(resultado.get()) != PGRES_COMMAND_OK) {
            return PQerrorMessage(conexao.get());
        }
    }
    return {};
}

// Makes the cluster, its role, database and table, and the settings file;
// leaves the server stopped. False (after a box) on failure.
bool criar(const LugarBancoLocal& lugar, const Cluster& cluster) {
    if (cluster.existe()) {
        avisar("Já existe um banco local em " + exibir(cluster.dados()) +
               "; ele não foi recriado. Para usá-lo, restaure " + exibir(lugar.ini) +
               " ou apague " + exibir(lugar.base) + ".");
        return false;
    }
    const std::string falhou = "O banco de dados local do Saldora não pôde ser criado";
    if (!windows::criar_pasta_do_dono(lugar.base)) {
        avisar(falhou + ": a pasta " + exibir(lugar.base) + " não pôde ser criada.");
        return false;
    }
    // The superuser's password stays in the owner-only folder, for upgrades.
    const fs::path arquivo_senha = lugar.base / L"superusuario.senha";
    const std::string senha_super = local::senha_aleatoria();
    if (!gravar_arquivo_privado(arquivo_senha, senha_super + '\n') ||
        cluster.initdb(arquivo_senha) != 0) {
        avisar(falhou + "; veja " + exibir(lugar.base / L"initdb.log") + ".");
        return false;
    }
    const fs::path conf = cluster.dados() / L"postgresql.auto.conf";
    if (!gravar_arquivo_privado(
            conf, local::conf_com_porta(ler_arquivo(conf), local::porta_aleatoria())) ||
        !gravar_arquivo_privado(cluster.dados() / L"pg_hba.conf", local::pg_hba())) {
        avisar(falhou + ": os ajustes de " + exibir(cluster.dados()) +
               " não puderam ser gravados.");
        return false;
    }
    const std::optional<int> porta = cluster.iniciar();
    if (!porta) {
        return false;
    }
    const std::string senha = local::senha_aleatoria();
    std::string erro = executar_sql(*porta, "postgres", local::superusuario, senha_super,
                                    {"create role saldora login password '" + senha + "'",
                                     "create database valida_user owner saldora"});
    if (erro.empty()) {
        erro = executar_sql(*porta, "valida_user", "saldora", senha,
                            {"create table usuario (id_usuario serial primary key, nome text, "
                             "usuario text unique, senha text)"});
    }
    cluster.parar();
    if (!erro.empty()) {
        avisar(falhou + ": " + erro);
        return false;
    }
    fs::create_directories(lugar.ini.parent_path());
    if (!gravar_arquivo_privado(lugar.ini, local::ini(*porta, senha))) {
        avisar(falhou + ": o arquivo " + exibir(lugar.ini) + " não pôde ser gravado.");
        return false;
    }
    return true;
}

}  // namespace

struct UsoBancoLocal::Estado {
    explicit Estado(const LugarBancoLocal& lugar_uso)
        : lugar(lugar_uso), cluster(lugar_uso), uso(lugar_uso.base / L"uso.lock") {}

    // Gives the use up; the last one stops the server.
    ~Estado() {
        try {
            windows::Trava arranque(lugar.base / L"arranque.lock");
            arranque.travar(true);
            uso.soltar();
            if (uso.tentar_exclusiva()) {
                cluster.parar();
                uso.soltar();
            }
        } catch (const std::exception&) {
            // The lock file is gone: the server is left to the next holder.
        }
    }

    LugarBancoLocal lugar;
    Cluster cluster;
    windows::Trava uso;
};

UsoBancoLocal::UsoBancoLocal(std::unique_ptr<Estado> estado) : estado_(std::move(estado)) {}
UsoBancoLocal::UsoBancoLocal(UsoBancoLocal&&) noexcept = default;
UsoBancoLocal& UsoBancoLocal::operator=(UsoBancoLocal&&) noexcept = default;
UsoBancoLocal::~UsoBancoLocal() = default;

bool perguntar_banco_na_primeira_partida() { return true; }

std::optional<LugarBancoLocal> lugar_banco_local_padrao() {
    std::wstring nome(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, nome.data(), static_cast<DWORD>(nome.size()));
        if (n < nome.size()) {
            nome.resize(n);
            break;
        }
        nome.resize(nome.size() * 2);
    }
    const fs::path programas = fs::path(nome).parent_path() / L"pgsql" / L"bin";
    PWSTR local = nullptr;
    const bool achou = ::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local) == S_OK;
    const std::unique_ptr<wchar_t, decltype(&::CoTaskMemFree)> dono_local(local, &::CoTaskMemFree);
    if (!achou || !fs::exists(programas / L"pg_ctl.exe")) {
        return std::nullopt;
    }
    return LugarBancoLocal{fs::path(local) / L"Saldora", programas, caminho_configuracao_padrao()};
}

namespace {

std::optional<UsoBancoLocal> usar(const LugarBancoLocal& lugar) {
    const Cluster cluster(lugar);
    if (!fs::exists(lugar.ini) && !criar(lugar, cluster)) {
        return std::nullopt;
    }
    const std::string ini = ler_arquivo(lugar.ini);
    const std::optional<int> porta = cluster.porta();
    const std::string porta_ini = ler_chave(ini, "porta_bd");
    if (!cluster.existe() || !porta || ler_chave(ini, "host") != "127.0.0.1" ||
        porta_ini != std::to_string(*porta)) {
        return UsoBancoLocal(nullptr);  // the settings name another server
    }
    // The login rules and the server's settings are trusted only in a
    // folder of the user's own.
    if (!windows::do_usuario_atual(lugar.base) ||
        !windows::do_usuario_atual(cluster.dados() / L"pg_hba.conf")) {
        avisar("A pasta do banco de dados local " + exibir(lugar.base) +
               " não pertence a este usuário do Windows, por isso não foi usada.");
        return std::nullopt;
    }

    auto estado = std::make_unique<UsoBancoLocal::Estado>(lugar);
    estado->uso.travar(false);
    windows::Trava arranque(lugar.base / L"arranque.lock");
    arranque.travar(true);
    if (!cluster.rodando()) {
        const std::optional<int> nova = cluster.iniciar();
        if (!nova) {
            return std::nullopt;
        }
        if (*nova != *porta &&
            !gravar_arquivo_privado(lugar.ini, local::ini(*nova, ler_chave(ini, "senha")))) {
            avisar("O arquivo " + exibir(lugar.ini) + " não pôde ser gravado.");
            return std::nullopt;
        }
    }
    arranque.soltar();
    return UsoBancoLocal(std::move(estado));
}

}  // namespace

std::optional<UsoBancoLocal> usar_banco_local(const LugarBancoLocal& lugar) {
    try {
        return usar(lugar);
    } catch (const std::exception& e) {
        avisar(std::string("O banco de dados local do Saldora não pôde ser usado: ") + e.what());
        return std::nullopt;
    }
}

}  // namespace saldora::banco
