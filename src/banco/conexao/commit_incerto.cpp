// The outcome of a COMMIT without an answer, from txid_status().
#include "banco/conexao/commit_incerto.hpp"

#include <thread>

#include "banco/conexao/conexao.hpp"
#include "banco/conexao/consulta.hpp"
#include "banco/configuracao/dados_conexao.hpp"
#include "common/mensagens.hpp"

namespace saldora::banco {
namespace {

namespace cr = std::chrono;

// "committed", "aborted", "in progress", or empty when the server cannot
// say (no connection, a failed query, an id it no longer knows).
std::string estado_transacao(const Conexao& conexao, const std::string& transacao) {
    const Resposta resposta = executar(conexao, "select txid_status($1::bigint)", transacao);
    if (!sucesso(resposta) || PQntuples(resposta.get()) != 1 || PQgetisnull(resposta.get(), 0, 0)) {
        return {};
    }
    return PQgetvalue(resposta.get(), 0, 0);
}

}  // namespace

Resultado<> desfecho_do_commit(const std::string& transacao) {
    const std::string servidor = "A conexão com o servidor \"" + dados_conexao().host +
                                 "\" caiu no momento de gravar a alteração, e ";
    const auto fim = cr::steady_clock::now() + espera_desfecho;
    Conexao conexao;
    while (true) {
        if (!conexao) {
            conexao = abrir_conexao(dados_conexao());
        }
        const std::string estado = conexao ? estado_transacao(conexao, transacao) : "";
        if (estado == "committed") {
            return {};
        }
        if (estado == "aborted") {
            mensagens::erro("Aviso do sistema",
                            servidor + "a alteração não foi gravada. Tente de novo.");
            return Falha::sem_resultado;
        }
        // An empty answer over a working connection is the server's last word.
        if ((estado.empty() && !conexao_perdida(conexao)) || cr::steady_clock::now() >= fim) {
            break;
        }
        if (conexao_perdida(conexao)) {
            conexao = Conexao{};
        }
        std::this_thread::sleep_for(cr::milliseconds(50));
    }
    mensagens::aviso("Aviso do sistema",
                     servidor +
                         "não foi possível saber se a alteração foi gravada: entre de novo para "
                         "conferir.");
    return Falha::sem_resultado;
}

}  // namespace saldora::banco
