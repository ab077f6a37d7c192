// The "Testar conexão" of the first start: tries the connection settings
// once, within a few seconds, and tells how it went in a kind of outcome that
// a window words in Portuguese. Nothing is written on the server.
#pragma once

#include <chrono>
#include <string>

#include "banco/configuracao/dados_conexao.hpp"

namespace saldora::banco {

enum class EstadoConexao {
    pronta,                // connected, and the table `usuario` is there for the role
    tabela_sera_criada,    // connected; no table `usuario`, but the role may make it
    tabela_sem_permissao,  // connected; no table `usuario`, and the role may not make it
    tabela_sem_acesso,     // connected; the table exists, but the role may not use it
    nome_desconhecido,     // the server's name does not resolve
    nome_sem_resposta,     // the name's look-up gave no answer within the time allowed
    sem_servidor,          // nothing accepted the connection (refused, unreachable)
    tempo_esgotado,        // no answer within the time allowed
    tls_recusado,          // no TLS with the server, or its certificate not accepted
    porta_ocupada,         // the local database's port held by another user's program
    acesso_recusado,       // the server refused the role or its password
    banco_inexistente,     // the server has no database of that name
    sem_vagas,             // the server has no free connection slot
    outra_falha,           // any other refusal; its words are in `detalhe`
};

struct ResultadoTesteConexao {
    EstadoConexao estado;
    // For outra_falha and tls_recusado: what libpq or the server said
    // (never the password).
    std::string detalhe;
};

// The time a test may take before it counts as unanswered.
inline constexpr std::chrono::seconds espera_teste_conexao{5};

// Looks the server's name up, connects with `dados` and looks at the table
// `usuario`, all of it given up after `espera`.
ResultadoTesteConexao testar_conexao(const DadosConexao& dados,
                                     std::chrono::milliseconds espera = espera_teste_conexao);

// Whether the program can work with the server after that outcome.
bool conexao_utilizavel(EstadoConexao estado);

// Whether a connection with `dados` sends the password over the network
// where anyone on the way may read it (sem_tls).
bool senha_legivel_na_rede(const DadosConexao& dados);

// The warning shown, in red, with a test of such a server.
inline constexpr const char* aviso_senha_legivel =
    "Atenção: sem TLS, a senha do banco de dados atravessa a rede legível, e quem estiver no "
    "caminho pode lê-la.";

// The outcome in plain Portuguese, naming the server, the port, the database
// and the role of `dados` as fits; never its password.
std::string descrever_teste(const ResultadoTesteConexao& resultado, const DadosConexao& dados,
                            std::chrono::milliseconds espera = espera_teste_conexao);

}  // namespace saldora::banco
