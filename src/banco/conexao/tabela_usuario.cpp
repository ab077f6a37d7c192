// Makes sure the account table exists; see tabela_usuario.hpp.
#include "banco/conexao/tabela_usuario.hpp"

#include "banco/conexao/consulta.hpp"
#include "common/mensagens.hpp"

namespace saldora::banco {

// Looks for the table `usuario`, tries to create it when the look does not find it, and looks
// again before reporting success. The statement serves both the creation and the box for the
// administrator, so both describe the same columns. Its first 13 characters, "create table ", must
// keep their length: garantir_tabela_usuario inserts "if not exists " right after them.
const char* const sql_tabela_usuario =
    "create table usuario (\n"
    "    id_usuario serial primary key,\n"
    "    nome text,\n"
    "    usuario text unique,\n"
    "    senha text\n"
    ");";

namespace {

bool tabela_existe(const Conexao& conexao) {
    // to_regclass gives null for a missing table instead of an error, so the query answers with
    // one row either way.
    const Resposta resposta = executar(conexao, "select to_regclass('usuario') is not null");
    return sucesso(resposta) && PQntuples(resposta.get()) == 1 &&
           std::string(PQgetvalue(resposta.get(), 0, 0)) == "t";
}

}  // namespace

bool garantir_tabela_usuario(const Conexao& conexao, const DadosConexao& dados) {
    if (tabela_existe(conexao)) {
        return true;
    }
    // Another program may make it at the same moment: "if not exists".
    const std::string criar = std::string(sql_tabela_usuario).insert(13, "if not exists ");
    // The second look decides, not the statement's success alone.
    if (sucesso(executar(conexao, criar.c_str())) && tabela_existe(conexao)) {
        return true;
    }
    mensagens::aviso("Aviso do sistema",
                     "A tabela \"usuario\" não existe no banco de dados \"" + dados.banco +
                         "\", e o usuário \"" + dados.usuario +
                         "\" não tem permissão para criá-la. Peça ao administrador do banco de "
                         "dados que a crie com\n\n" +
                         sql_tabela_usuario + "\n\ne que dê ao usuário \"" + dados.usuario +
                         "\" acesso a ela.");
    return false;
}

}  // namespace saldora::banco
