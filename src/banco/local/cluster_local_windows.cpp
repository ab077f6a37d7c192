// The local cluster's control on Windows: always through pg_ctl and initdb,
// which run the server with a restricted token (postgres.exe itself refuses
// an administrator).
#include "banco/local/cluster_local_windows.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

#include "banco/configuracao/arquivo_privado.hpp"
#include "banco/local/banco_local_textos.hpp"
#include "banco/local/sistema_local_windows.hpp"
#include "common/mensagens.hpp"
#include "common/texto/caminho_utf8.hpp"

namespace saldora::banco::local {
namespace {

namespace fs = std::filesystem;

// How many ports are tried when the chosen one is taken.
constexpr int tentativas_porta = 10;

// make_preferred changes the path in place, hence the copy.
std::wstring largo(const fs::path& caminho) { return fs::path(caminho).make_preferred().wstring(); }

}  // namespace

void avisar(const std::string& texto) { mensagens::aviso("Aviso do sistema", texto); }

std::string exibir(fs::path caminho) { return texto_utf8(caminho.make_preferred()); }

std::string ler_arquivo(const fs::path& arquivo) {
    // Binary mode keeps the bytes as they are on disk, so the size iniciar takes from file_size is
    // a valid offset into this text.
    std::ifstream entrada(arquivo, std::ios::binary);
    std::ostringstream texto;
    texto << entrada.rdbuf();
    return texto.str();
}

Cluster::Cluster(const LugarBancoLocal& lugar)
    : lugar_(lugar), dados_(lugar.base / L"dados"), log_(lugar.base / L"servidor.log") {}

// initdb writes PG_VERSION into the data folder, so an empty or missing folder does not count as a
// cluster.
bool Cluster::existe() const { return fs::exists(dados_ / L"PG_VERSION"); }

std::optional<int> Cluster::porta() const {
    return porta_da_conf(ler_arquivo(dados_ / L"postgresql.auto.conf"));
}

// pg_ctl status exits with 0 only for a running server; a pg_ctl that could not be launched gives
// -1 and reads as not running.
bool Cluster::rodando() const { return pg_ctl({L"status", L"-D", largo(dados_)}) == 0; }

std::optional<int> Cluster::iniciar() const {
    for (int tentativa = 0; tentativa < tentativas_porta; ++tentativa) {
        std::error_code falha;
        // The log is appended to across starts. Its size beforehand marks where this attempt
        // begins: with 2000 bytes already there, only text from offset 2000 is searched, so an old
        // port conflict is not taken for a new one.
        const auto antes = fs::exists(log_) ? fs::file_size(log_, falha) : 0;
        if (pg_ctl({L"start", L"-D", largo(dados_), L"-l", largo(log_), L"-w", L"-t", L"60"}) ==
            0) {
            return porta();
        }
        const std::string registro = ler_arquivo(log_).substr(falha ? 0 : antes);
        // Only a taken port is worth another try; other causes end the loop and show the box. The
        // texts are PostgreSQL's English messages, which initdb's --locale=C selects.
        if (registro.find("could not bind") == std::string::npos &&
            registro.find("already in use") == std::string::npos) {
            break;
        }
        const fs::path conf = dados_ / L"postgresql.auto.conf";
        // The new port goes into the cluster's settings, where the next start and porta() read it.
        if (!gravar_arquivo_privado(conf, conf_com_porta(ler_arquivo(conf), porta_aleatoria()))) {
            break;
        }
    }
    avisar("O servidor do banco de dados local do Saldora não iniciou; veja " + exibir(log_) + ".");
    return std::nullopt;
}

void Cluster::parar() const {
    if (rodando()) {
        // Fast mode disconnects clients instead of waiting for them to leave, and -w returns once
        // the shutdown is over.
        pg_ctl({L"stop", L"-D", largo(dados_), L"-m", L"fast", L"-w"});
    }
}

int Cluster::initdb(const fs::path& arquivo_senha) const {
    // Widening superusuario character by character is right only while that name is ASCII.
    return windows::executar_oculto(
        lugar_.programas / L"initdb.exe",
        {L"-D", largo(dados_), L"-U", std::wstring(superusuario.begin(), superusuario.end()), L"-E",
         L"UTF8", L"--locale=C", L"--auth=scram-sha-256", L"--pwfile=" + largo(arquivo_senha)},
        lugar_.base / L"initdb.log");
}

int Cluster::pg_ctl(const std::vector<std::wstring>& argumentos) const {
    return windows::executar_oculto(lugar_.programas / L"pg_ctl.exe", argumentos,
                                    lugar_.base / L"pg_ctl.log");
}

}  // namespace saldora::banco::local
