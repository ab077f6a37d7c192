// Small helpers shared by the database tests, and the store's boxes.
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <sodium.h>

#include "common/mensagens.hpp"
#include "support/caixas_banco.hpp"

namespace saldora::teste {

// True when `armazenada` is an Argon2id hash of `senha`, checked by
// libsodium directly.
inline bool hash_confere(const std::string& armazenada, const std::string& senha) {
    return sodium_init() >= 0 && armazenada.starts_with("$argon2id$") &&
           crypto_pwhash_str_verify(armazenada.c_str(), senha.data(), senha.size()) == 0;
}

// Makes every statement on `usuario` fail: its owner, the test role, gives
// up its own rights on it (a missing table would be made again by the
// connection).
inline constexpr const char* recusar_tabela = "revoke all on usuario from current_user";

// The recorder holds exactly one error box: `prefixo` followed by the
// server's refusal of the table `usuario` (see recusar_tabela), without a
// trailing line break.
inline void esperar_erro_tabela_recusada(const mensagens::Gravador& gravador,
                                         const std::string& prefixo) {
    ASSERT_EQ(gravador.mensagens().size(), 1u);
    const mensagens::Mensagem& caixa = gravador.mensagens()[0];
    EXPECT_EQ(caixa.tipo, mensagens::Tipo::erro);
    EXPECT_EQ(caixa.titulo, "Aviso do sistema");
    EXPECT_TRUE(caixa.texto.starts_with(recusa_do_servidor(prefixo))) << caixa.texto;
    EXPECT_NE(caixa.texto.find("permission denied for table usuario"), std::string::npos)
        << caixa.texto;
    EXPECT_NE(caixa.texto.back(), '\n');
}

}  // namespace saldora::teste
