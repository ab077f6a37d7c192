// Windows only: the local cluster's files and its programs (initdb, pg_ctl),
// and the small helpers the local database's parts share.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "banco/local/banco_local.hpp"

namespace saldora::banco::local {

// A warning box of the local database.
void avisar(const std::string& texto);

// A path as the user reads it: UTF-8 with Windows' separators.
std::string exibir(std::filesystem::path caminho);

// A whole file's bytes; empty when it cannot be read.
std::string ler_arquivo(const std::filesystem::path& arquivo);

// The cluster in `lugar.base`\dados, run with the programs of `lugar.programas`.
class Cluster {
public:
    explicit Cluster(const LugarBancoLocal& lugar);

    const std::filesystem::path& dados() const { return dados_; }
    bool existe() const;
    // The port of its settings (postgresql.auto.conf), if any.
    std::optional<int> porta() const;
    bool rodando() const;

    // Starts the server; when its port is taken, moves it to another one.
    // The port it listens on, or nothing (after a box) when it did not start.
    std::optional<int> iniciar() const;
    void parar() const;

    // Makes the cluster with the superuser's password in `arquivo_senha`;
    // initdb's exit status.
    int initdb(const std::filesystem::path& arquivo_senha) const;

private:
    int pg_ctl(const std::vector<std::wstring>& argumentos) const;

    LugarBancoLocal lugar_;
    std::filesystem::path dados_;
    std::filesystem::path log_;
};

}  // namespace saldora::banco::local
