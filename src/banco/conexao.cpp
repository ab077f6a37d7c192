// Opens the connections to the account database.
#include "banco/conexao.hpp"

#include <string>

#include "banco/consulta.hpp"
#include "banco/tabela_usuario.hpp"
#include "common/mensagens.hpp"

namespace saldora::banco {

void Conexao::Fechar::operator()(pg_conn* conexao) const noexcept { PQfinish(conexao); }

Conexao abrir_conexao(const DadosConexao& dados) {
    const std::string porta = std::to_string(dados.porta_bd);
    const char* const chaves[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char* const valores[] = {dados.host.c_str(),    porta.c_str(),       dados.banco.c_str(),
                                   dados.usuario.c_str(), dados.senha.c_str(), nullptr};
    Conexao conexao = AcessoConexao::abrir(PQconnectdbParams(chaves, valores, 0));
    PGconn* const pg = AcessoConexao::pg(conexao);
    if (pg == nullptr || PQstatus(pg) != CONNECTION_OK) {
        return {};
    }
    // Every text crosses the interfaces as UTF-8; without this the server
    // would take it in the database's own encoding (often WIN1252 on
    // Windows installs) and store it garbled.
    if (PQsetClientEncoding(pg, "UTF8") != 0) {
        return {};
    }
    return conexao;
}

Conexao conecta_ex() {
    Conexao conexao = abrir_conexao(dados_conexao());
    if (!conexao) {
        mensagens::aviso("Aviso do sistema",
                         "Não foi possivel fazer a conexão com o banco de dados. Favor verificar!");
        return conexao;
    }
    if (!garantir_tabela_usuario(conexao, dados_conexao())) {
        return {};
    }
    return conexao;
}

}  // namespace saldora::banco
