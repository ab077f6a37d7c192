// The database connection settings, read once at start-up.
#pragma once

#include <string>

namespace saldora::banco {

struct DadosConexao {
    std::string host;
    int porta_bd = 5432;
    std::string banco = "valida_user";
    std::string usuario = "saldora";
    std::string senha;
    // The certificate file of the authority that signed the server's
    // certificate (settings key certificado_ca); empty: libpq's own
    // (~/.postgresql/root.crt, %APPDATA%\postgresql\root.crt).
    std::string certificado_ca{};
    // A server on the network reached without TLS, its password readable on
    // the way: only when the settings say so (sem_tls=sim).
    bool sem_tls = false;
    // This computer's own local database on 127.0.0.1 (Windows): never from
    // the settings, set at start-up when they point at the cluster. The
    // listening socket must belong to this user before anything is sent.
    bool banco_local = false;
};

// The settings every connection is opened with. Set once at start-up (and by
// tests); read by conecta_ex.
void definir_dados_conexao(DadosConexao dados);
const DadosConexao& dados_conexao();

}  // namespace saldora::banco
