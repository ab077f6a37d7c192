// The local database on Windows: a PostgreSQL cluster of the user's own in
// %LOCALAPPDATA%\Saldora, made at the program's first start, listening on
// 127.0.0.1 only with password logins only, and running while any Saldora
// program holds a use of it. The parts: the cluster's control
// (cluster_local_windows), its first SQL (sql_inicial_windows) and the use
// count across processes (uso_local_windows).
#include <shlobj.h>
#include <windows.h>

#include <memory>
#include <string>

#include "banco/configuracao/arquivo_privado.hpp"
#include "banco/configuracao/configuracao.hpp"
#include "banco/local/banco_local.hpp"
#include "banco/local/banco_local_textos.hpp"
#include "banco/local/cluster_local_windows.hpp"
#include "banco/local/sistema_local_windows.hpp"
#include "banco/local/sql_inicial_windows.hpp"
#include "banco/local/uso_local_windows.hpp"
#include "common/mensagens.hpp"

namespace saldora::banco {
namespace {

namespace fs = std::filesystem;
using local::avisar;
using local::exibir;

// Makes the cluster, its role, database and table, and the settings file;
// leaves the server stopped. False (after a box) on failure.
bool criar(const LugarBancoLocal& lugar, const local::Cluster& cluster) {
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
            conf, local::conf_com_porta(local::ler_arquivo(conf), local::porta_aleatoria())) ||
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
    const std::string erro = local::criar_conta_e_tabela(*porta, senha_super, senha);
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

// The settings, read as the program reads them, but without a box: a file
// that cannot be used is the program's reader's to report, after this.
std::optional<DadosConexao> ler_configuracao_calada(const fs::path& ini) {
    const mensagens::Gravador calado;
    return ler_configuracao(ini);
}

std::optional<UsoBancoLocal> usar(const LugarBancoLocal& lugar) {
    const local::Cluster cluster(lugar);
    if (!fs::exists(lugar.ini) && !criar(lugar, cluster)) {
        return std::nullopt;
    }
    const std::optional<DadosConexao> dados = ler_configuracao_calada(lugar.ini);
    const std::optional<int> porta = cluster.porta();
    if (!cluster.existe() || !porta || !dados || !local::aponta(*dados, *porta)) {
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
    // A server started on another port than the settings name has them
    // written again.
    return local::tomar_uso(lugar, [&](int nova) {
        if (nova != *porta && !gravar_arquivo_privado(lugar.ini, local::ini(nova, dados->senha))) {
            avisar("O arquivo " + exibir(lugar.ini) + " não pôde ser gravado.");
            return false;
        }
        return true;
    });
}

}  // namespace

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

std::optional<UsoBancoLocal> usar_banco_local(const LugarBancoLocal& lugar) {
    try {
        return usar(lugar);
    } catch (const std::exception& e) {
        avisar(std::string("O banco de dados local do Saldora não pôde ser usado: ") + e.what());
        return std::nullopt;
    }
}

}  // namespace saldora::banco
