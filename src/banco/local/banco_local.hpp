// The per-user embedded database. On Windows the program itself creates it at
// its first start (when no settings file exists yet), starts its server while
// any Saldora program holds it and stops it after the last one. On Linux the
// launcher (banco-local) does all of it before the program starts, so the
// program has nothing left to do there.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

namespace saldora::banco {

struct LugarBancoLocal {
    std::filesystem::path base;       // the cluster's own folder, owner-only
    std::filesystem::path programas;  // PostgreSQL's bin folder (initdb, pg_ctl)
    std::filesystem::path ini;        // the settings file written for it
};

// The installed program's places (on Windows %LOCALAPPDATA%\Saldora, the
// "pgsql\bin" folder beside the program, %APPDATA%\Saldora\saldora.ini);
// nothing where the program itself keeps no local database.
std::optional<LugarBancoLocal> lugar_banco_local_padrao();

// Whether a start without a settings file asks the user first where the
// accounts live (this computer's own database or a PostgreSQL server): on
// Windows, where the program makes the local database itself; not on Linux,
// whose launcher has made it before the program starts.
bool perguntar_banco_na_primeira_partida();

// One use of the local server: while any exists, in any process, the server
// runs; the last one to go stops it.
class UsoBancoLocal {
public:
    struct Estado;
    explicit UsoBancoLocal(std::unique_ptr<Estado> estado);
    UsoBancoLocal(UsoBancoLocal&&) noexcept;
    UsoBancoLocal& operator=(UsoBancoLocal&&) noexcept;
    ~UsoBancoLocal();

    // Whether this use holds this computer's own server (the settings point
    // at the cluster), whose listening socket is then checked before every
    // connection (DadosConexao::banco_local).
    bool servidor_proprio() const { return estado_ != nullptr; }

private:
    std::unique_ptr<Estado> estado_;
};

// Creates the cluster and the settings file when `lugar.ini` does not exist;
// when the settings file points at the cluster, starts its server unless it
// runs. The returned use holds nothing when the settings name another
// server. Nothing (after a box that says what failed) when the database
// could not be made ready.
std::optional<UsoBancoLocal> usar_banco_local(const LugarBancoLocal& lugar);

}  // namespace saldora::banco
