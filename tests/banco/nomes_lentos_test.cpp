// "Testar conexão" when the name server never answers
// (support/nomes_lentos_linux.cpp, preloaded by the test run): the look-up is
// given up at the test's own limit, in words that say so; and once the name
// is found, libpq is handed its address and looks nothing up itself, so a
// second look-up that would never end is never made.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "banco/conexao/teste_conexao.hpp"
#include "support/sistema.hpp"

namespace banco = saldora::banco;
using banco::EstadoConexao;
using std::chrono::milliseconds;

namespace {

TEST(TesteConexaoNomeLento, DesisteNoTempoDoTeste) {
    const char* lentos = std::getenv("SALDORA_NOMES_LENTOS");
    ASSERT_NE(lentos, nullptr) << "the test run preloads the silent name server";
    const int muda = saldora::teste::porta_sem_resposta();
    const struct {
        const char* host;  // as SALDORA_NOMES_LENTOS names it
        EstadoConexao esperado;
        std::string trecho;
    } casos[] = {
        {"mudo.saldora.teste", EstadoConexao::nome_sem_resposta,
         "\"mudo.saldora.teste\" não pôde ser consultado em 2 segundos"},
        // Found once, at 127.0.0.1, where a server takes the connection and
        // never answers.
        {"uma-vez.saldora.teste", EstadoConexao::tempo_esgotado,
         "não respondeu na porta " + std::to_string(muda) + " em 2 segundos"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.host);
        ASSERT_NE(std::string(lentos).find(std::string(caso.host) + '='), std::string::npos);
        banco::DadosConexao dados;
        dados.host = caso.host;
        dados.porta_bd = muda;
        dados.senha = "segredo";
        dados.sem_tls = true;
        const auto inicio = std::chrono::steady_clock::now();
        const auto resultado = banco::testar_conexao(dados, milliseconds(2000));
        const auto passou = std::chrono::steady_clock::now() - inicio;
        EXPECT_EQ(resultado.estado, caso.esperado) << resultado.detalhe;
        EXPECT_GE(passou, milliseconds(1900));
        EXPECT_LT(passou, std::chrono::seconds(10));
        const std::string texto = banco::descrever_teste(resultado, dados, milliseconds(2000));
        EXPECT_NE(texto.find(caso.trecho), std::string::npos) << texto;
    }
}

}  // namespace
