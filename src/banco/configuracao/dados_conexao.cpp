// The process-wide connection settings, set once at start-up.
#include "banco/configuracao/dados_conexao.hpp"

#include <utility>

namespace saldora::banco {
namespace {

DadosConexao& atuais() {
    static DadosConexao dados;
    return dados;
}

}  // namespace

void definir_dados_conexao(DadosConexao dados) { atuais() = std::move(dados); }

const DadosConexao& dados_conexao() { return atuais(); }

}  // namespace saldora::banco
