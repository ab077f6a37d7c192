// Statements with bound parameters and the transaction of a write.
#include "banco/consulta.hpp"

#include <cstring>

namespace saldora::banco {

// With no types given the server infers each parameter's type, and with no lengths or formats
// libpq reads each value as NUL-terminated text; the final 0 asks for text results. PQexecParams
// takes one command per call, which is why BEGIN, the statement and COMMIT are sent separately.
Resultado executar_valores(PGconn& conexao, const char* sql, std::span<const char* const> valores) {
    return Resultado(PQexecParams(&conexao, sql, static_cast<int>(valores.size()), nullptr,
                                  valores.data(), nullptr, nullptr, 0));
}

bool sucesso(const Resultado& resultado) {
    if (!resultado) {
        return false;
    }
    const ExecStatusType estado = PQresultStatus(resultado.get());
    return estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK;
}

std::string texto_erro(PGconn& conexao, const Resultado& resultado) {
    // An empty result carries no message of its own, so the connection's last error is used; that
    // must be read before another command on the connection replaces it.
    const char* mensagem = resultado ? PQresultErrorMessage(resultado.get()) : "";
    if (*mensagem == '\0') {
        mensagem = PQerrorMessage(&conexao);
    }
    std::string texto(mensagem);
    while (!texto.empty() && texto.back() == '\n') {
        texto.pop_back();
    }
    return texto;
}

std::optional<std::string> iniciar_transacao(PGconn& conexao) {
    const Resultado resultado = executar(conexao, "begin");
    if (!sucesso(resultado)) {
        return texto_erro(conexao, resultado);
    }
    return std::nullopt;
}

bool confirmar_transacao(PGconn& conexao) {
    const Resultado resultado = executar(conexao, "commit");
    // A COMMIT of a transaction that failed earlier "succeeds" with the tag
    // ROLLBACK: only the tag COMMIT means the write is permanent.
    return sucesso(resultado) && std::strcmp(PQcmdStatus(resultado.get()), "COMMIT") == 0;
}

std::optional<bool> escrever_valores(PGconn& conexao, const char* sql,
                                     std::span<const char* const> valores,
                                     const std::function<void(std::string_view)>& mostrar_erro) {
    // A value here means failure: iniciar_transacao returns the error text, and nothing when BEGIN
    // worked.
    if (const std::optional<std::string> falha = iniciar_transacao(conexao)) {
        mostrar_erro(*falha);
        return false;
    }
    const Resultado resultado = executar_valores(conexao, sql, valores);
    if (!sucesso(resultado)) {
        mostrar_erro(texto_erro(conexao, resultado));
        return false;
    }
    if (!confirmar_transacao(conexao)) {
        // Kept apart from false because a connection lost during COMMIT leaves the outcome
        // unknown. Callers must test for a value first, as an engaged false also passes a bare if.
        return std::nullopt;
    }
    return true;
}

}  // namespace saldora::banco
