// The local cluster's files as text; see banco_local_textos.hpp.
#include "banco/local/banco_local_textos.hpp"

#include <sodium.h>

#include <charconv>
#include <cstdint>
#include <sstream>
#include <stdexcept>

namespace saldora::banco::local {
namespace {

// libsodium's random source, made ready once.
void preparar_sorteio() {
    // The static runs sodium_init once and keeps the outcome, so after a failure every later call
    // throws as well. A result of 1 means already initialised and counts as ready.
    static const bool pronto = sodium_init() >= 0;
    if (!pronto) {
        throw std::runtime_error("a fonte de números aleatórios não está disponível");
    }
}

// The setting a line of postgresql.auto.conf sets ("port = 5432" -> "port").
std::string_view nome_ajuste(std::string_view linha) {
    // Without a space or "=", find_first_of gives npos and the whole line is the name.
    const std::size_t fim = linha.find_first_of(" =");
    return linha.substr(0, fim);
}

}  // namespace

int porta_aleatoria() {
    preparar_sorteio();
    // Both ends count: 49151 - 10000 + 1 = 39152 values, so the draw is 0 to 39151 and the port
    // 10000 to 49151.
    const auto largura = static_cast<std::uint32_t>(ultima_porta - primeira_porta + 1);
    return primeira_porta + static_cast<int>(randombytes_uniform(largura));
}

std::string senha_aleatoria() {
    preparar_sorteio();
    unsigned char bytes[24];
    randombytes_buf(bytes, sizeof bytes);
    // Two digits for each of the 24 bytes plus the closing null make 49 characters. Hexadecimal
    // digits need no escaping, which ini and the SQL literal in criar_conta_e_tabela depend on.
    char hex[2 * sizeof bytes + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    sodium_memzero(bytes, sizeof bytes);
    return hex;
}

// PostgreSQL takes the first line that matches and refuses a connection that matches none: saldora
// asking for the database postgres is turned away.
std::string pg_hba() {
    return "# Written by Saldora: 127.0.0.1 only, passwords only.\n"
           "host valida_user saldora 127.0.0.1/32 scram-sha-256\n"
           "host all " +
           std::string(superusuario) + " 127.0.0.1/32 scram-sha-256\n";
}

// Drops the old listening lines and appends new ones, so repeated calls do not pile them up. Other
// lines keep their order; an empty conf gives just the two new lines.
std::string conf_com_porta(std::string_view conf, int porta) {
    std::string saída;
    std::istringstream linhas{std::string(conf)};
    for (std::string linha; std::getline(linhas, linha);) {
        const std::string_view nome = nome_ajuste(linha);
        if (nome != "listen_addresses" && nome != "port") {
            saída += linha + '\n';
        }
    }
    return saída + "listen_addresses = '127.0.0.1'\nport = " + std::to_string(porta) + '\n';
}

// Accepts only the exact spelling that conf_com_porta writes; "port=5432" is passed over.
std::optional<int> porta_da_conf(std::string_view conf) {
    std::optional<int> porta;
    std::istringstream linhas{std::string(conf)};
    for (std::string linha; std::getline(linhas, linha);) {
        constexpr std::string_view início = "port = ";
        if (!linha.starts_with(início)) {
            continue;
        }
        int número = 0;
        const char* const fim = linha.data() + linha.size();
        const auto [até, falha] = std::from_chars(linha.data() + início.size(), fim, número);
        // The number must reach the end of the line: "port = 54x2" is ignored and an earlier valid
        // port stays.
        if (falha == std::errc{} && até == fim) {
            porta = número;
        }
    }
    return porta;
}

std::string ini(int porta, std::string_view senha) {
    return "host=127.0.0.1\nporta_bd=" + std::to_string(porta) +
           "\nbanco=valida_user\nusuario=saldora\nsenha=" + std::string(senha) + '\n';
}

// The comparison is literal, so "localhost" counts as another server. The password plays no part.
bool aponta(const DadosConexao& dados, int porta) {
    return dados.host == "127.0.0.1" && dados.porta_bd == porta && dados.banco == "valida_user" &&
           dados.usuario == "saldora";
}

}  // namespace saldora::banco::local
