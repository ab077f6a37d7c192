// Placeholder bodies until the user store lands.
#include "banco/configuracao.hpp"
#include "banco/conexao.hpp"
#include "banco/contas.hpp"

namespace saldora::banco {
namespace {
// Keeps one DadosConexao for the whole process in a function-local static, which
// definir_dados_conexao replaces and dados_conexao hands out by reference. The remaining functions
// ignore their arguments and return false or an empty-initialised value.
DadosConexao& atuais() {
    static DadosConexao d;
    return d;
}
}  // namespace
void definir_dados_conexao(DadosConexao dados) { atuais() = std::move(dados); }
// The reference stays valid for the process' life and shows whatever a later definir_dados_conexao
// stores.
const DadosConexao& dados_conexao() { return atuais(); }
std::filesystem::path caminho_configuracao_padrao() { return {}; }
std::optional<DadosConexao> ler_configuracao(const std::filesystem::path&) { return {}; }
Conexao conecta_ex() { return {}; }
bool verifica_user() { return false; }
std::optional<int> Login_BD(const std::string&, const std::string&) { return {}; }
std::optional<DadosUser> pega_dados_user(int) { return {}; }
std::optional<bool> salva_dados_user(int, const std::string&, const std::string&) { return {}; }
std::optional<bool> salva_cli_conciliação_BD(const std::string&, const std::string&,
                                              const std::string&) {
    return {};
}
}  // namespace saldora::banco
