// Opens the connections to the account database.
#include "banco/conexao/conexao.hpp"

#include "banco/conexao/consulta.hpp"
#include "banco/conexao/tabela_usuario.hpp"
#include "banco/conexao/transporte.hpp"
#include "common/mensagens.hpp"

namespace saldora::banco {

void Conexao::Fechar::operator()(pg_conn* conexao) const noexcept { PQfinish(conexao); }

Conexao abrir_conexao(const DadosConexao& dados) {
    if (!porta_local_confiavel(dados)) {
        return {};
    }
    // Besides the settings and their transport (transporte.hpp), every
    // connection has a bounded time: a server that drops or never answers
    // the connection is given up after connect_timeout seconds instead of
    // freezing the program, and TCP
    // keepalives (plus a limit on unacknowledged data) notice a peer that
    // died during an operation. Unix-socket connections ignore the TCP ones.
    const ParametrosPq parametros(dados, {
                                             {"connect_timeout", espera_conexao_s},
                                             {"keepalives", "1"},
                                             {"keepalives_idle", "30"},
                                             {"keepalives_interval", "10"},
                                             {"keepalives_count", "3"},
                                             {"tcp_user_timeout", "60000"},
                                         });
    Conexao conexao =
        AcessoConexao::abrir(PQconnectdbParams(parametros.chaves(), parametros.valores(), 0));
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
    if (!porta_local_confiavel(dados_conexao())) {
        mensagens::aviso("Aviso do sistema", texto_porta_ocupada(dados_conexao().porta_bd));
        return {};
    }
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
