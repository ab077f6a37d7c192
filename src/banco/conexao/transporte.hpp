// How a connection travels, one rule for every path that sends the role's
// password (the login and account operations, "Testar conexão"): libpq's
// keywords for the five settings, the transport and any extras.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "banco/configuracao/dados_conexao.hpp"

namespace saldora::banco {

// The keywords and values of one connection, as PQconnectdbParams and
// PQconnectStartParams take them (two lists that end in a null pointer).
class ParametrosPq {
public:
    // The settings of `dados`, their transport (see transporte), then
    // `extras`.
    ParametrosPq(const DadosConexao& dados,
                 const std::vector<std::pair<const char*, const char*>>& extras = {});
    ParametrosPq(const ParametrosPq&) = delete;
    ParametrosPq& operator=(const ParametrosPq&) = delete;

    const char* const* chaves() const { return chaves_.data(); }
    const char* const* valores() const { return valores_.data(); }

private:
    std::vector<std::pair<const char*, std::string>> pares_;
    std::vector<const char*> chaves_;
    std::vector<const char*> valores_;
};

// The transport of a connection with `dados`:
// - a path as host is the local database's Unix socket, in a folder only the
//   server's owner may enter (the launcher makes it so): whoever listens
//   there is that server, and nothing crosses a network, so no TLS;
// - the local database on 127.0.0.1 (banco_local): its server has no TLS;
//   the listener's owner is checked instead (porta_local_confiavel);
// - sem_tls: TLS when the server offers it, unverified, else in clear;
// - any other server: TLS with its certificate checked against the
//   authority's (certificado_ca) and against the host's name (verify-full),
//   and SCRAM channel binding, so the password is proven to this server
//   only.
std::vector<std::pair<const char*, std::string>> transporte(const DadosConexao& dados);

// Whether a connection with `dados` may be attempted: for the local
// database, only when everything listening on its port of 127.0.0.1 belongs
// to this user (another user's program there would be sent the password).
bool porta_local_confiavel(const DadosConexao& dados);

// The box's words when that check fails.
std::string texto_porta_ocupada(int porta);

}  // namespace saldora::banco
