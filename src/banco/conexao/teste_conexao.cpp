// Tries a server's connection settings; see teste_conexao.hpp.
//
// libpq tells why a connection failed only in its message, whose words may
// be translated; the server's SQLSTATE, which is not, appears in it when the
// connection's error verbosity is "verbose". That can be set only on a
// connection started without waiting, so the test drives libpq's connection
// steps itself, and that also bounds the whole attempt by its own time.
#include "banco/conexao/teste_conexao.hpp"

#include <libpq-fe.h>

#include <memory>
#include <utility>
#include <vector>

#include "banco/conexao/rede/rede.hpp"
#include "banco/conexao/tabela_usuario.hpp"
#include "banco/conexao/transporte.hpp"

namespace saldora::banco {
namespace {

namespace cr = std::chrono;

struct FecharPg {
    void operator()(PGconn* conexao) const noexcept { PQfinish(conexao); }
};
using Pg = std::unique_ptr<PGconn, FecharPg>;

// The last SQLSTATE in a verbose libpq message ("…failed: FATAL:  28P01:
// password authentication failed…") and the words after it; an empty code
// when the server sent none (the failure was on this side).
std::pair<std::string, std::string> codigo_e_texto(const std::string& mensagem) {
    const auto e_codigo = [&](std::size_t i) {
        if (mensagem.compare(i + 5, 2, ": ") != 0) {
            return false;
        }
        for (std::size_t k = i; k < i + 5; ++k) {
            const char c = mensagem[k];
            if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) {
                return false;
            }
        }
        return true;
    };
    std::pair<std::string, std::string> achado{"", mensagem};
    for (std::size_t i = mensagem.find(":  "); i != std::string::npos;
         i = mensagem.find(":  ", i + 1)) {
        if (i + 3 + 7 <= mensagem.size() && e_codigo(i + 3)) {
            achado = {mensagem.substr(i + 3, 5), mensagem.substr(i + 10)};
        }
    }
    std::string& texto = achado.second;
    if (const auto fim = texto.find('\n'); !achado.first.empty() && fim != std::string::npos) {
        texto.resize(fim);
    }
    while (!texto.empty() && (texto.back() == '\n' || texto.back() == ' ')) {
        texto.pop_back();
    }
    return achado;
}

// How far a connection attempt went.
struct Tentativa {
    Pg pg;
    bool esgotou = false;
    // TLS was being set up and the attempt never got past it: the server
    // refused TLS or its certificate was not accepted.
    bool parou_no_tls = false;
};

// Starts the connection and waits for it, up to `fim`.
Tentativa conectar(const DadosConexao& dados, cr::steady_clock::time_point fim) {
    const ParametrosPq parametros(dados);
    Tentativa tentativa{Pg(PQconnectStartParams(parametros.chaves(), parametros.valores(), 0))};
    PGconn* const pg = tentativa.pg.get();
    if (pg == nullptr) {
        return tentativa;
    }
    PQsetErrorVerbosity(pg, PQERRORS_VERBOSE);
    bool viu_tls = false;
    bool passou_tls = false;
    // libpq's own rule: wait as if the last step had asked for writing.
    PostgresPollingStatusType passo = PGRES_POLLING_WRITING;
    while (PQstatus(pg) != CONNECTION_BAD && passo != PGRES_POLLING_OK &&
           passo != PGRES_POLLING_FAILED) {
        const auto resta = cr::duration_cast<cr::milliseconds>(fim - cr::steady_clock::now());
        if (resta <= cr::milliseconds::zero() ||
            !rede::esperar_soquete(PQsocket(pg), passo == PGRES_POLLING_WRITING, resta)) {
            tentativa.esgotou = true;
            return tentativa;
        }
        passo = PQconnectPoll(pg);
        // The startup packet is awaited only once TLS is up (or, when TLS is
        // optional, given up).
        if (PQstatus(pg) == CONNECTION_SSL_STARTUP) {
            viu_tls = true;
        } else if (PQstatus(pg) == CONNECTION_AWAITING_RESPONSE) {
            passou_tls = true;
        }
    }
    tentativa.parou_no_tls = viu_tls && !passou_tls;
    return tentativa;
}

// One boolean per column of the single row `sql` gives.
std::vector<bool> consultar(PGconn* pg, const char* sql) {
    const std::unique_ptr<PGresult, decltype(&PQclear)> resposta(PQexec(pg, sql), &PQclear);
    std::vector<bool> valores;
    if (PQresultStatus(resposta.get()) == PGRES_TUPLES_OK && PQntuples(resposta.get()) == 1) {
        for (int j = 0; j < PQnfields(resposta.get()); ++j) {
            valores.push_back(std::string(PQgetvalue(resposta.get(), 0, j)) == "t");
        }
    }
    return valores;
}

// What the connected role finds of the table `usuario`.
ResultadoTesteConexao olhar_tabela(PGconn* pg) {
    const std::vector<bool> tabela =
        consultar(pg,
                  "select to_regclass('usuario') is not null, "
                  "coalesce(has_schema_privilege(current_schema(), 'CREATE'), false)");
    if (tabela.size() != 2) {
        return {EstadoConexao::outra_falha, codigo_e_texto(PQerrorMessage(pg)).second};
    }
    if (!tabela[0]) {
        return {tabela[1] ? EstadoConexao::tabela_sera_criada : EstadoConexao::tabela_sem_permissao,
                {}};
    }
    // Each right on its own: with a list, has_table_privilege asks for any.
    const std::vector<bool> direitos = consultar(pg,
                                                 "select has_table_privilege('usuario', 'SELECT'), "
                                                 "has_table_privilege('usuario', 'INSERT'), "
                                                 "has_table_privilege('usuario', 'UPDATE')");
    const bool todos = direitos.size() == 3 && direitos[0] && direitos[1] && direitos[2];
    return {todos ? EstadoConexao::pronta : EstadoConexao::tabela_sem_acesso, {}};
}

}  // namespace

ResultadoTesteConexao testar_conexao(const DadosConexao& dados, cr::milliseconds espera) {
    const auto fim = cr::steady_clock::now() + espera;
    // A path names a local socket folder, which has no name to resolve.
    if (!dados.host.starts_with('/') && !rede::nome_resolve(dados.host)) {
        return {EstadoConexao::nome_desconhecido, {}};
    }
    if (!porta_local_confiavel(dados)) {
        return {EstadoConexao::porta_ocupada, {}};
    }
    const auto [pg, esgotou, parou_no_tls] = conectar(dados, fim);
    if (esgotou) {
        return {EstadoConexao::tempo_esgotado, {}};
    }
    if (!pg) {
        return {EstadoConexao::outra_falha, "sem memória"};
    }
    if (PQstatus(pg.get()) == CONNECTION_OK) {
        return olhar_tabela(pg.get());
    }
    const auto [codigo, texto] = codigo_e_texto(PQerrorMessage(pg.get()));
    if (codigo.empty() && parou_no_tls) {
        return {EstadoConexao::tls_recusado, texto};
    }
    if (codigo.empty()) {
        return {EstadoConexao::sem_servidor, texto};
    }
    // 28P01: wrong password (also for an unknown role); 28000: no rule of
    // the server lets this role in from here.
    if (codigo == "28P01" || codigo == "28000") {
        return {EstadoConexao::acesso_recusado, {}};
    }
    if (codigo == "3D000") {
        return {EstadoConexao::banco_inexistente, {}};
    }
    return {EstadoConexao::outra_falha, texto};
}

bool senha_legivel_na_rede(const DadosConexao& dados) {
    return dados.sem_tls && !dados.host.starts_with('/') && !dados.banco_local;
}

bool conexao_utilizavel(EstadoConexao estado) {
    return estado == EstadoConexao::pronta || estado == EstadoConexao::tabela_sera_criada;
}

std::string descrever_teste(const ResultadoTesteConexao& resultado, const DadosConexao& dados,
                            cr::milliseconds espera) {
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
        case EstadoConexao::sem_servidor:
            return "Não foi possível chegar ao servidor \"" + dados.host + "\"" + " na porta " +
                   porta +
                   ": a conexão foi recusada ou não há caminho até ele. Confira o endereço e a "
                   "porta, e se o PostgreSQL está em funcionamento nesse servidor.";
        case EstadoConexao::tempo_esgotado:
            return "O servidor \"" + dados.host + "\" não respondeu na porta " + porta + " em " +
                   std::to_string(cr::duration_cast<cr::seconds>(espera).count()) +
                   " segundos. Confira o endereço e a porta, e se um firewall bloqueia a conexão.";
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
        case EstadoConexao::outra_falha:
            break;
    }
    return "A conexão com o servidor \"" + dados.host +
           "\" falhou. Resposta recebida: " + resultado.detalhe;
}

}  // namespace saldora::banco
