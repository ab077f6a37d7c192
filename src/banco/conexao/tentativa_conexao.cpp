// A connection attempt step by step; see tentativa_conexao.hpp.
#include "banco/conexao/tentativa_conexao.hpp"

#include "banco/conexao/rede/rede.hpp"

namespace saldora::banco {

namespace cr = std::chrono;

// Drives libpq's non-blocking connection until it is up, has failed or `fim` has passed, and takes
// the server's code out of the message a failure leaves. The loop alternates a bounded wait on the
// socket with one PQconnectPoll, and notes on the way how far TLS got. The caller owns the
// connection in the result and has to check its status, since a failed or unfinished attempt comes
// back in the same form.
Tentativa tentar_conexao(const char* const* chaves, const char* const* valores,
                         cr::steady_clock::time_point fim) {
    Tentativa tentativa{Pg(PQconnectStartParams(chaves, valores, 0))};
    PGconn* const pg = tentativa.pg.get();
    if (pg == nullptr) {
        return tentativa;
    }
    PQsetErrorVerbosity(pg, PQERRORS_VERBOSE);
    bool viu_tls = false;
    bool passou_tls = false;
    // libpq's own rule: wait as if the last step had asked for writing.
    PostgresPollingStatusType passo = PGRES_POLLING_WRITING;
    while (PQstatus(pg) != CONNECTION_BAD && passo != PGRES_POLLING_OK &&
           passo != PGRES_POLLING_FAILED) {
        const auto resta = cr::duration_cast<cr::milliseconds>(fim - cr::steady_clock::now());
        // The socket is asked for anew in each round, because PQconnectPoll may replace it, for
        // example when it moves on to the next address.
        if (resta <= cr::milliseconds::zero() ||
            !rede::esperar_soquete(PQsocket(pg), passo == PGRES_POLLING_WRITING, resta)) {
            tentativa.esgotou = true;
            return tentativa;
        }
        passo = PQconnectPoll(pg);
        // The startup packet is awaited only once TLS is up (or, when TLS is
        // optional, given up).
        if (PQstatus(pg) == CONNECTION_SSL_STARTUP) {
            viu_tls = true;
        } else if (PQstatus(pg) == CONNECTION_AWAITING_RESPONSE) {
            passou_tls = true;
        }
    }
    // TLS begun and then a failure gives true; a port that refuses the connection never reaches
    // TLS and gives false.
    tentativa.parou_no_tls = viu_tls && !passou_tls;
    return tentativa;
}

std::pair<std::string, std::string> codigo_e_texto(const std::string& mensagem) {
    const auto e_codigo = [&](std::size_t i) {
        // Reads up to i + 7, so the caller checks the length first.
        if (mensagem.compare(i + 5, 2, ": ") != 0) {
            return false;
        }
        for (std::size_t k = i; k < i + 5; ++k) {
            const char c = mensagem[k];
            if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) {
                return false;
            }
        }
        return true;
    };
    std::pair<std::string, std::string> achado{"", mensagem};
    for (std::size_t i = mensagem.find(":  "); i != std::string::npos;
         i = mensagem.find(":  ", i + 1)) {
        // Three characters for ":  ", then seven for the code and its ": ".
        if (i + 3 + 7 <= mensagem.size() && e_codigo(i + 3)) {
            // With "FATAL:  28P01: password…" and i at the first colon, the code starts at i + 3
            // and the words at i + 10. A later match replaces an earlier one, so the last code
            // stays.
            achado = {mensagem.substr(i + 3, 5), mensagem.substr(i + 10)};
        }
    }
    std::string& texto = achado.second;
    // After a code only the first line is kept, which drops the detail lines of a verbose message;
    // a message without a code keeps all its lines.
    if (const auto fim = texto.find('\n'); !achado.first.empty() && fim != std::string::npos) {
        texto.resize(fim);
    }
    while (!texto.empty() && (texto.back() == '\n' || texto.back() == ' ')) {
        texto.pop_back();
    }
    return achado;
}

}  // namespace saldora::banco
