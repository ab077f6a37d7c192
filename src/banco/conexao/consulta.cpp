// Statements with bound parameters and the transaction of a write.
#include "banco/conexao/consulta.hpp"

#include <cstring>

#include "banco/conexao/commit_incerto.hpp"
#include "banco/conexao/explicacao_erro.hpp"

namespace saldora::banco {

Resposta executar_valores(const Conexao& conexao, const char* sql,
                          std::span<const char* const> valores) {
    return Resposta(PQexecParams(AcessoConexao::pg(conexao), sql, static_cast<int>(valores.size()),
                                 nullptr, valores.data(), nullptr, nullptr, 0));
}

bool sucesso(const Resposta& resposta) {
    if (!resposta) {
        return false;
    }
    const ExecStatusType estado = PQresultStatus(resposta.get());
    return estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK;
}

std::string texto_erro(const Conexao& conexao, const Resposta& resposta) {
    const char* mensagem = resposta ? PQresultErrorMessage(resposta.get()) : "";
    if (*mensagem == '\0') {
        mensagem = PQerrorMessage(AcessoConexao::pg(conexao));
    }
    const char* codigo = resposta ? PQresultErrorField(resposta.get(), PG_DIAG_SQLSTATE) : nullptr;
    return explicar_erro_comando(codigo != nullptr ? codigo : "", conexao_perdida(conexao),
                                 mensagem, dados_conexao());
}

bool conexao_perdida(const Conexao& conexao) {
    return PQstatus(AcessoConexao::pg(conexao)) == CONNECTION_BAD;
}

Resultado<> iniciar_transacao(const Conexao& conexao) {
    const Resposta resposta = executar(conexao, "begin isolation level read committed");
    if (!sucesso(resposta)) {
        return Erro{Falha::recusada, texto_erro(conexao, resposta)};
    }
    return {};
}

Resultado<> confirmar_transacao(const Conexao& conexao) {
    const Resposta resposta = executar(conexao, "commit");
    // A COMMIT of a transaction that failed earlier "succeeds" with the tag
    // ROLLBACK: only the tag COMMIT means the write is permanent. The writes
    // of banco commit only after their statement succeeded, so they never
    // meet that case; the check keeps this function true to its word for any
    // caller, and the tests reach it directly.
    if (!sucesso(resposta) || std::strcmp(PQcmdStatus(resposta.get()), "COMMIT") != 0) {
        return Erro{Falha::sem_resultado, texto_erro(conexao, resposta)};
    }
    return {};
}

Resultado<> escrever_valores(const Conexao& conexao, const char* sql,
                             std::span<const char* const> valores,
                             const std::function<void(std::string_view)>& mostrar_erro,
                             const Preparo& preparar) {
    Resultado<> preparo = iniciar_transacao(conexao);
    if (preparo && preparar) {
        preparo = preparar();
    }
    if (!preparo) {
        if (preparo.falha() == Falha::recusada) {
            mostrar_erro(preparo.texto());
            return Falha::recusada;
        }
        return preparo;
    }
    const Resposta resposta = executar_valores(conexao, sql, valores);
    if (!sucesso(resposta)) {
        mostrar_erro(texto_erro(conexao, resposta));
        return Falha::recusada;
    }
    // The transaction's id, taken before the COMMIT, is what tells the
    // outcome of a COMMIT whose answer gets lost.
    const Resposta id = executar(conexao, "select txid_current()::text");
    if (!sucesso(id) || PQntuples(id.get()) != 1) {
        mostrar_erro(texto_erro(conexao, id));
        return Falha::recusada;
    }
    const std::string transacao = PQgetvalue(id.get(), 0, 0);
    const Resultado<> confirmado = confirmar_transacao(conexao);
    if (confirmado) {
        return {};
    }
    if (!conexao_perdida(conexao)) {
        // The server answered: it did not commit, and said why.
        mostrar_erro(confirmado.texto());
        return Falha::sem_resultado;
    }
    return desfecho_do_commit(transacao);
}

}  // namespace saldora::banco
