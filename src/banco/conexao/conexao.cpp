// Opens the connections to the account database.
#include "banco/conexao/conexao.hpp"

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "banco/conexao/consulta.hpp"
#include "banco/conexao/explicacao_erro.hpp"
#include "banco/conexao/tabela_usuario.hpp"
#include "banco/conexao/tentativa_conexao.hpp"
#include "banco/conexao/transporte/transporte.hpp"
#include "common/mensagens.hpp"

namespace saldora::banco {
namespace {

namespace cr = std::chrono;

// A pause of 20 ms up to a bound that starts at 50 ms and doubles with
// each refused attempt (at most one second), drawn at random so that
// desktops refused together do not all come back together, and the server
// is not flooded by attempts it must refuse.
cr::milliseconds pausa_entre_tentativas(int tentativa) {
    thread_local std::mt19937 gerador{std::random_device{}()};
    const int teto = std::min(1000, 50 << std::min(tentativa, 5));
    return cr::milliseconds(std::uniform_int_distribution<int>(20, teto)(gerador));
}

}  // namespace

void Conexao::Fechar::operator()(pg_conn* conexao) const noexcept { PQfinish(conexao); }

Conexao abrir_conexao(const DadosConexao& dados, ResultadoTesteConexao* falha) {
    if (!porta_local_confiavel(dados)) {
        if (falha != nullptr) {
            *falha = {EstadoConexao::porta_ocupada, {}};
        }
        return {};
    }
    const std::string opcoes =
        "-c lock_timeout=" + std::to_string(limite_trava_s) +
        "s -c statement_timeout=" + std::to_string(limite_comando_s) +
        "s -c idle_in_transaction_session_timeout=" + std::to_string(limite_transacao_parada_s) +
        "s";
    // Besides the settings and their transport (transporte.hpp): TCP
    // keepalives (plus a limit on unacknowledged data) notice a peer that
    // died during an operation, and the server bounds every wait of the
    // session. Unix-socket connections ignore the TCP ones.
    const ParametrosPq parametros(dados, {
                                             {"options", opcoes.c_str()},
                                             {"keepalives", "1"},
                                             {"keepalives_idle", "30"},
                                             {"keepalives_interval", "10"},
                                             {"keepalives_count", "3"},
                                             {"tcp_user_timeout", "60000"},
                                         });

    const auto fim_vagas = cr::steady_clock::now() + espera_vagas;
    for (int tentativa = 0;; ++tentativa) {
        Tentativa feita = tentar_conexao(parametros.chaves(), parametros.valores(),
                                         cr::steady_clock::now() + espera_conexao);
        if (feita.pg && PQstatus(feita.pg.get()) == CONNECTION_OK) {
            // The statements' errors in libpq's usual form.
            PQsetErrorVerbosity(feita.pg.get(), PQERRORS_DEFAULT);
            // Every text crosses the interfaces as UTF-8; without this the
            // server would take it in the database's own encoding (often
            // WIN1252 on Windows installs) and store it garbled.
            if (PQsetClientEncoding(feita.pg.get(), "UTF8") != 0) {
                if (falha != nullptr) {
                    *falha = {EstadoConexao::outra_falha, PQerrorMessage(feita.pg.get())};
                }
                return {};
            }
            return AcessoConexao::abrir(feita.pg.release());
        }
        ResultadoTesteConexao motivo = classificar_tentativa(feita);
        const auto pausa = pausa_entre_tentativas(tentativa);
        // Only a server without free slots is asked again: every other
        // refusal would be the same a moment later.
        if (motivo.estado != EstadoConexao::sem_vagas ||
            cr::steady_clock::now() + pausa >= fim_vagas) {
            if (falha != nullptr) {
                *falha = std::move(motivo);
            }
            return {};
        }
        std::this_thread::sleep_for(pausa);
    }
}

Conexao conecta_ex() {
    ResultadoTesteConexao falha{EstadoConexao::outra_falha, {}};
    Conexao conexao = abrir_conexao(dados_conexao(), &falha);
    if (!conexao && falha.estado == EstadoConexao::porta_ocupada) {
        // Nothing was sent: the box says why, and nothing about the server.
        mensagens::aviso("Aviso do sistema", texto_porta_ocupada(dados_conexao().porta_bd));
        return conexao;
    }
    if (!conexao) {
        const AvisoConexao aviso = aviso_falha_conexao(falha, dados_conexao());
        mensagens::aviso("Aviso do sistema", aviso.texto, aviso.detalhes);
        return conexao;
    }
    if (!garantir_tabela_usuario(conexao, dados_conexao())) {
        return {};
    }
    return conexao;
}

}  // namespace saldora::banco
