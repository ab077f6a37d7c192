// Looking at the table after a COMMIT without an answer.
#include "banco/contas/commit_incerto.hpp"

#include "banco/conexao/conexao.hpp"
#include "banco/conexao/consulta.hpp"
#include "banco/configuracao/dados_conexao.hpp"

namespace saldora::banco {

Resultado<> conferir_gravacao_valores(const char* sql, std::span<const char* const> valores) {
    // A connection of its own, because the one that sent the COMMIT may be broken.
    const Conexao conexao = abrir_conexao(dados_conexao());
    if (!conexao) {
        return Falha::sem_resultado;
    }
    const Resposta resposta = executar_valores(conexao, sql, valores);
    // No row and a failed query give the same answer: neither shows that the write was stored.
    if (!sucesso(resposta) || PQntuples(resposta.get()) == 0) {
        return Falha::sem_resultado;
    }
    return {};
}

}  // namespace saldora::banco
