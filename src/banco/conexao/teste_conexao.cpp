// Tries a server's connection settings; see teste_conexao.hpp.
//
// libpq tells why a connection failed only in its message, whose words may
// be translated; the server's SQLSTATE, which is not, appears in it when the
// attempt is driven step by step (tentativa_conexao.hpp), which also bounds
// it by the test's own time.
#include "banco/conexao/teste_conexao.hpp"

#include <libpq-fe.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "banco/conexao/rede/rede.hpp"
#include "banco/conexao/tabela_usuario.hpp"
#include "banco/conexao/tentativa_conexao.hpp"
#include "banco/conexao/transporte/transporte.hpp"

namespace saldora::banco {
namespace {

namespace cr = std::chrono;

// Starts the connection to `enderecos` (none: to a local socket's folder)
// and waits for it, up to `fim`. libpq is handed the addresses the test
// found, each with the server's name for its certificate check, so that it
// looks nothing up itself: its own look-up has no time limit.
Tentativa conectar(const DadosConexao& dados, const std::vector<std::string>& enderecos,
                   cr::steady_clock::time_point fim) {
    // testar_conexao gets here without addresses only when the host is a path; a name that gave
    // none has already ended the test.
    if (enderecos.empty()) {
        const ParametrosPq parametros(dados);
        return tentar_conexao(parametros.chaves(), parametros.valores(), fim);
    }
    // A copy, because the host list built below must not reach the caller's settings.
    DadosConexao por_endereco = dados;
    std::string lista = enderecos.front();
    for (std::size_t i = 1; i < enderecos.size(); ++i) {
        // libpq pairs the host and hostaddr lists by position and wants them equally long. For
        // host "db" with two addresses, host becomes "db,db" beside "address1,address2", and the
        // certificate is checked against "db" for both.
        por_endereco.host += ',' + dados.host;
        lista += ',' + enderecos[i];
    }
    // `parametros` owns the strings its two lists point to, so it has to live until tentar_conexao
    // returns.
    const ParametrosPq parametros(por_endereco, {{"hostaddr", lista.c_str()}});
    return tentar_conexao(parametros.chaves(), parametros.valores(), fim);
}

// The time left until `fim`, none once it has passed.
cr::milliseconds ate(cr::steady_clock::time_point fim) {
    // The floor of zero matters: poll takes a negative time as a wait without end.
    return std::max(cr::milliseconds::zero(),
                    cr::duration_cast<cr::milliseconds>(fim - cr::steady_clock::now()));
}

// One boolean per column of the single row `sql` gives; nothing when the
// server has not answered by `fim` (empty when it answered otherwise).
std::optional<std::vector<bool>> consultar(PGconn* pg, const char* sql,
                                           cr::steady_clock::time_point fim) {
    std::vector<bool> valores;
    if (PQsendQuery(pg, sql) == 0) {
        // An empty list means that the server gave no usable answer; only a passed `fim` gives
        // nullopt. olhar_tabela words the two cases differently.
        return valores;
    }
    // PQgetResult would block while the answer is incomplete, with no limit of time, so the input
    // is gathered here until libpq is no longer busy.
    while (PQisBusy(pg) != 0) {
        // One wait may bring only part of the answer; the loop then asks PQisBusy again and waits
        // for the rest with the time still left.
        if (!rede::esperar_soquete(PQsocket(pg), false, ate(fim)) || PQconsumeInput(pg) == 0) {
            // The time is looked at before the connection's state, so a connection lost after
            // `fim` still counts as unanswered.
            if (ate(fim) <= cr::milliseconds::zero()) {
                return std::nullopt;
            }
            if (PQstatus(pg) == CONNECTION_BAD) {
                return valores;
            }
        }
    }
    // Results are read until the null that ends them: libpq takes no new command on this
    // connection before that, and olhar_tabela may send a second query.
    for (PGresult* bruto = PQgetResult(pg); bruto != nullptr; bruto = PQgetResult(pg)) {
        const std::unique_ptr<PGresult, decltype(&PQclear)> resposta(bruto, &PQclear);
        // A refused query or another number of rows adds nothing, which leaves the list empty for
        // the caller to notice.
        if (PQresultStatus(resposta.get()) == PGRES_TUPLES_OK && PQntuples(resposta.get()) == 1) {
            for (int j = 0; j < PQnfields(resposta.get()); ++j) {
                // In text format a boolean arrives as "t" or "f"; an SQL null reads as an empty
                // string and so counts as false.
                valores.push_back(std::string(PQgetvalue(resposta.get(), 0, j)) == "t");
            }
        }
    }
    return valores;
}

// What the connected role finds of the table `usuario`, asked by `fim`.
ResultadoTesteConexao olhar_tabela(PGconn* pg, cr::steady_clock::time_point fim) {
    // Both questions go in one query: whether the table exists and whether the role may create it.
    // current_schema() is null when no schema of the search path exists, and coalesce turns the
    // null that follows into "may not".
    const auto tabela =
        consultar(pg,
                  "select to_regclass('usuario') is not null, "
                  "coalesce(has_schema_privilege(current_schema(), 'CREATE'), false)",
                  fim);
    if (!tabela) {
        return {EstadoConexao::tempo_esgotado, {}};
    }
    // Two columns were asked for, so another size means that the query failed or the connection
    // was lost, and libpq's message tells which.
    if (tabela->size() != 2) {
        return {EstadoConexao::outra_falha, codigo_e_texto(PQerrorMessage(pg)).second};
    }
    // The right to create only matters when the table is missing. Answers (false, true) give
    // tabela_sera_criada, (false, false) tabela_sem_permissao, and a first true goes on to the
    // rights on the table itself.
    if (!(*tabela)[0]) {
        return {
            (*tabela)[1] ? EstadoConexao::tabela_sera_criada : EstadoConexao::tabela_sem_permissao,
            {}};
    }
    // Each right on its own: with a list, has_table_privilege asks for any.
    const auto direitos = consultar(pg,
                                    "select has_table_privilege('usuario', 'SELECT'), "
                                    "has_table_privilege('usuario', 'INSERT'), "
                                    "has_table_privilege('usuario', 'UPDATE')",
                                    fim);
    if (!direitos) {
        return {EstadoConexao::tempo_esgotado, {}};
    }
    // The size is compared first so that an empty answer is never indexed; it ends as
    // tabela_sem_acesso, like a missing right. Two rights out of three are not enough.
    const bool todos = direitos->size() == 3 && (*direitos)[0] && (*direitos)[1] && (*direitos)[2];
    return {todos ? EstadoConexao::pronta : EstadoConexao::tabela_sem_acesso, {}};
}

}  // namespace

// Goes from the name to the port check, the connection and then the table, and the first step that
// fails decides the outcome. The later steps rely on the earlier ones: conectar needs the
// addresses, and olhar_tabela a connection that is up.
ResultadoTesteConexao testar_conexao(const DadosConexao& dados, cr::milliseconds espera) {
    // One moment bounds all the steps together. With 5 seconds in `espera`, a look-up that takes 2
    // leaves 3 for the connection and the queries.
    const auto fim = cr::steady_clock::now() + espera;
    // A path names a local socket folder, which has no name to resolve.
    rede::Enderecos enderecos;
    if (!dados.host.starts_with('/')) {
        enderecos = rede::resolver_nome(dados.host, ate(fim));
        // Asked before the list is looked at, because a look-up without an answer has no addresses
        // either, and would pass for an unknown name.
        if (!enderecos.respondeu) {
            return {EstadoConexao::nome_sem_resposta, {}};
        }
        if (enderecos.numericos.empty()) {
            return {EstadoConexao::nome_desconhecido, {}};
        }
    }
    // Has to come before conectar, which hands the password to libpq.
    if (!porta_local_confiavel(dados)) {
        return {EstadoConexao::porta_ocupada, {}};
    }
    const Tentativa tentativa = conectar(dados, enderecos.numericos, fim);
    // The pointer is tested first, as it is empty when libpq had no memory. `tentativa` owns the
    // connection and closes it on return, after olhar_tabela has finished with it.
    if (tentativa.pg && PQstatus(tentativa.pg.get()) == CONNECTION_OK) {
        return olhar_tabela(tentativa.pg.get(), fim);
    }
    return classificar_tentativa(tentativa);
}

// The order of the tests matters: running out of time comes first, whatever the unfinished
// connection says, and a missing connection comes before its message is read.
ResultadoTesteConexao classificar_tentativa(const Tentativa& tentativa) {
    if (tentativa.esgotou) {
        return {EstadoConexao::tempo_esgotado, {}};
    }
    if (!tentativa.pg) {
        return {EstadoConexao::outra_falha, "sem memória"};
    }
    const auto [codigo, texto] = codigo_e_texto(PQerrorMessage(tentativa.pg.get()));
    // A code proves that the server itself answered, so the TLS flag counts only without one. No
    // code and no stop at TLS leaves sem_servidor.
    if (codigo.empty() && tentativa.parou_no_tls) {
        return {EstadoConexao::tls_recusado, texto};
    }
    if (codigo.empty()) {
        return {EstadoConexao::sem_servidor, texto};
    }
    // 28P01: wrong password (also for an unknown role); 28000: no rule of
    // the server lets this role in from here.
    if (codigo == "28P01" || codigo == "28000") {
        return {EstadoConexao::acesso_recusado, texto};
    }
    // 3D000: the server knows no database of that name.
    if (codigo == "3D000") {
        return {EstadoConexao::banco_inexistente, texto};
    }
    if (codigo == sem_vagas) {
        return {EstadoConexao::sem_vagas, texto};
    }
    return {EstadoConexao::outra_falha, texto};
}

bool senha_legivel_na_rede(const DadosConexao& dados) {
    // With sem_tls, transporte asks for "prefer", which falls back to clear text when the server
    // has no TLS. A socket folder and the local database are left out, because their traffic stays
    // on this computer.
    return dados.sem_tls && !dados.host.starts_with('/') && !dados.banco_local;
}

// A missing table that the role may create is no obstacle, since garantir_tabela_usuario can make
// it; the other outcomes all count as unusable.
bool conexao_utilizavel(EstadoConexao estado) {
    return estado == EstadoConexao::pronta || estado == EstadoConexao::tabela_sera_criada;
}

// `espera` only feeds the seconds named in the two time-out texts, so it should be the value the
// test ran with. Fractions are cut off: 1500 ms reads as 1.
std::string descrever_teste(const ResultadoTesteConexao& resultado, const DadosConexao& dados,
                            cr::milliseconds espera) {
    // Kept without an article, because the sentences below put "o", "O", "ao" or "do" before it.
    const std::string banco = "banco de dados \"" + dados.banco + "\"";
    const std::string usuario = "usuário \"" + dados.usuario + "\"";
    const std::string porta = std::to_string(dados.porta_bd);
    switch (resultado.estado) {
        case EstadoConexao::pronta:
            return "A conexão funcionou: o " + banco + " tem a tabela \"usuario\" e o " + usuario +
                   " pode usá-la.";
        case EstadoConexao::tabela_sera_criada:
            return "A conexão funcionou. O " + banco +
                   " ainda não tem a tabela \"usuario\"; o Saldora vai criá-la ao ser usado "
                   "pela primeira vez.";
        // Gives the administrator the same statement that garantir_tabela_usuario runs, so a table
        // made by hand has the columns the program would have made.
        case EstadoConexao::tabela_sem_permissao:
            return "A conexão funcionou, mas o " + banco + " não tem a tabela \"usuario\", e o " +
                   usuario +
                   " não tem permissão para criá-la. Peça ao administrador do banco de dados "
                   "que a crie com\n\n" +
                   sql_tabela_usuario + "\n\ne que dê ao " + usuario + " acesso a ela.";
        case EstadoConexao::tabela_sem_acesso:
            return "A conexão funcionou, mas o " + usuario +
                   " não tem acesso à tabela \"usuario\" do " + banco +
                   ". Peça ao administrador do banco de dados que dê ao " + usuario +
                   " os direitos select, insert e update nela.";
        case EstadoConexao::nome_desconhecido:
            return "O nome do servidor \"" + dados.host +
                   "\" não foi encontrado. Confira o nome e a conexão de rede deste computador.";
        case EstadoConexao::nome_sem_resposta:
            return "O nome do servidor \"" + dados.host + "\" não pôde ser consultado em " +
                   std::to_string(cr::duration_cast<cr::seconds>(espera).count()) +
                   " segundos: o serviço de nomes (DNS) não respondeu. Confira o nome e a conexão "
                   "de rede deste computador, ou use o endereço IP do servidor.";
        case EstadoConexao::sem_servidor:
            return "Não foi possível chegar ao servidor \"" + dados.host + "\"" + " na porta " +
                   porta +
                   ": a conexão foi recusada ou não há caminho até ele. Confira o endereço e a "
                   "porta, e se o PostgreSQL está em funcionamento nesse servidor.";
        case EstadoConexao::tempo_esgotado:
            return "O servidor \"" + dados.host + "\" não respondeu na porta " + porta + " em " +
                   std::to_string(cr::duration_cast<cr::seconds>(espera).count()) +
                   " segundos. Confira o endereço e a porta, e se um firewall bloqueia a conexão.";
        // One text covers both a server without TLS and a certificate that was not accepted, so
        // the received words are added to tell them apart.
        case EstadoConexao::tls_recusado:
            return "O servidor \"" + dados.host + "\" na porta " + porta +
                   " não confirmou quem é com uma conexão TLS, por isso a senha não foi enviada. "
                   "Confira se o servidor aceita TLS e se o certificado dele, para o nome \"" +
                   dados.host +
                   "\", foi assinado pela autoridade do arquivo de certificado escolhido. "
                   "Resposta recebida: " +
                   resultado.detalhe;
        case EstadoConexao::porta_ocupada:
            return texto_porta_ocupada(dados.porta_bd);
        case EstadoConexao::acesso_recusado:
            return "O servidor recusou o " + usuario +
                   " com essa senha. Confira o usuário e a senha (ou peça ao administrador do "
                   "banco de dados que libere o acesso deste computador).";
        case EstadoConexao::banco_inexistente:
            return "O " + banco + " não existe no servidor \"" + dados.host + "\"" +
                   ". Confira o nome do banco.";
        case EstadoConexao::sem_vagas:
            return "O servidor \"" + dados.host +
                   "\" está sem conexões livres: há computadores demais conectados a ele agora. "
                   "Tente de novo em instantes; se continuar, peça ao administrador do banco de "
                   "dados que aumente o número de conexões (max_connections).";
        // Leaves the switch for the general text at the end, which shows the received words
        // because no kind of outcome explains them.
        case EstadoConexao::outra_falha:
            break;
    }
    return "A conexão com o servidor \"" + dados.host +
           "\" falhou. Resposta recebida: " + resultado.detalhe;
}

}  // namespace saldora::banco
