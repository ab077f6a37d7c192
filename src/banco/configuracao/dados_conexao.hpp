// The five database connection settings, read once at start-up.
#pragma once

#include <string>

namespace saldora::banco {

struct DadosConexao {
    std::string host;
    int porta_bd = 5432;
    std::string banco = "valida_user";
    std::string usuario = "saldora";
    std::string senha;
};

// The settings every connection is opened with. Set once at start-up (and by
// tests); read by conecta_ex.
void definir_dados_conexao(DadosConexao dados);
const DadosConexao& dados_conexao();

}  // namespace saldora::banco
