// verifica_user: whether the account table holds any account.
#include <charconv>
#include <string>

#include "banco/conexao/conexao.hpp"
#include "banco/conexao/consulta.hpp"
#include "banco/contas/contas.hpp"
#include "banco/configuracao/dados_conexao.hpp"
#include "common/mensagens.hpp"

namespace saldora::banco {

// Asks the server how many accounts there are and turns the count into yes or no. A failed
// connection, a failed query and an empty table all return false, so the caller cannot tell them
// apart by the result; the box shown differs for each.
bool verifica_user() {
    const Conexao conexao = conecta_ex();
    if (!conexao) {
        // The server of the settings, on whatever system it runs.
        mensagens::aviso("Aviso do sistema",
                         "Falha ao conectar com o banco de dados, verifique se o serviço do "
                         "PostgreSQL está ativo no servidor \"" +
                             dados_conexao().host +
                             "\"\nApós iniciar o serviço do banco de dados, feche o sistema e "
                             "abra novamente!");
        return false;
    }
    const Resposta resposta = executar(conexao, "select count(*) from usuario");
    // A count(*) without grouping gives exactly one row even for an empty table, so another number
    // of rows is handled as a failure.
    if (!sucesso(resposta) || PQntuples(resposta.get()) != 1) {
        mensagens::erro("Aviso do sistema",
                        "O erro encontrado foi " + texto_erro(conexao, resposta));
        return false;
    }
    const std::string_view valor = PQgetvalue(resposta.get(), 0, 0);
    // libpq gives the count as text, so "12" is read into 12. The starting 0 stays if no number
    // can be read, and the table then counts as empty.
    long long contagem = 0;
    std::from_chars(valor.data(), valor.data() + valor.size(), contagem);
    if (contagem == 0) {
        mensagens::informacao("Aviso dos sistema",
                              "Não existe nenhum usuário cadastrado no sistema, favor entrar em "
                              "contato com o administrador.");
        return false;
    }
    return true;
}

}  // namespace saldora::banco
