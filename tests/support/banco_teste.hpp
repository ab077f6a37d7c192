// A database of its own for one test, on the test run's PostgreSQL server.
//
// The server is started by the CTest fixture `servidor_pg` (tests that use it
// set FIXTURES_REQUIRED servidor_pg and link saldora_teste_banco). Each
// BancoTeste creates a fresh database with a unique name holding an empty
// table `usuario (id_usuario serial primary key, nome text, usuario text,
// senha text)`, points banco::definir_dados_conexao at it, and drops it when
// it goes, so tests running in parallel never share a table.
//
//     saldora::teste::BancoTeste banco;
//     const int id = banco.inserir("Ana", "ana", "senha antiga");
//     ... call the code under test ...
//     EXPECT_EQ(banco.linhas().at(0).usuario, "ana");
//
// Failures of the helpers themselves throw std::runtime_error.
#pragma once

#include <string>
#include <vector>

#include "banco/configuracao/dados_conexao.hpp"

namespace saldora::teste {

// One row of `usuario`; NULL reads as an empty text.
struct LinhaUsuario {
    int id_usuario = 0;
    std::string nome;
    std::string usuario;
    std::string senha;
    bool operator==(const LinhaUsuario&) const = default;
};

class BancoTeste {
public:
    // `codificacao` is the new database's server encoding ("UTF8", "LATIN1"...).
    explicit BancoTeste(const std::string& codificacao = "UTF8");
    ~BancoTeste();
    BancoTeste(const BancoTeste&) = delete;
    BancoTeste& operator=(const BancoTeste&) = delete;

    // Runs one statement in the test database with $1, $2... bound to
    // `parametros`, outside any transaction; returns the rows as texts.
    std::vector<std::vector<std::string>> executar(const std::string& sql,
                                                   const std::vector<std::string>& parametros = {});

    // Inserts a row with `senha_armazenada` stored as given; returns its id.
    int inserir(const std::string& nome, const std::string& usuario,
                const std::string& senha_armazenada);

    // Inserts an account whose password is stored as the program stores it,
    // as an Argon2id hash of `senha`; returns its id.
    int inserir_conta(const std::string& nome, const std::string& usuario,
                      const std::string& senha);

    // Makes every later commit of a write on `usuario` fail: a deferred
    // constraint trigger raises "recusado no commit" when the transaction commits.
    void recusar_commits();

    // Makes every commit of a write on `usuario` take `ms` milliseconds
    // longer (a deferred trigger sleeps in it), as on a slow server disk.
    void atrasar_commits(int ms);

    // Every row, ordered by id.
    std::vector<LinhaUsuario> linhas();

    // The settings that point at this database.
    const banco::DadosConexao& dados() const { return dados_; }

private:
    banco::DadosConexao servidor_;  // the server's settings (database valida_user)
    banco::DadosConexao dados_;
};

// Settings of the test server with a loopback port on which nothing listens:
// a connection attempt is refused at once.
banco::DadosConexao servidor_inalcancavel();

// Settings of the test server with another loopback port (porta_sem_aceite,
// porta_sem_resposta...).
banco::DadosConexao servidor_na_porta(int porta);

}  // namespace saldora::teste
