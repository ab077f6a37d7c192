// Login names in one Unicode form and without characters that cannot be
// seen: "josé" typed precomposed or decomposed is one account, through
// registration, sign-in and the change of access data (a login kept before
// in another form still signs in); case and a trailing blank still make
// distinct logins; and the characters a new login may not hold.
#include "banco/contas/login_texto.hpp"

#include <gtest/gtest.h>

#include "banco/contas/contas.hpp"
#include "common/mensagens.hpp"
#include "support/banco_teste.hpp"

namespace banco = saldora::banco;
namespace m = saldora::mensagens;
namespace t = saldora::teste;

namespace {

const std::string jose_nfc = "jos\xc3\xa9";
const std::string jose_nfd = "jose\xcc\x81";

TEST(LoginTexto, InvisiveisControlesEDirecaoRecusados) {
    const struct {
        const char* nome;
        std::string login;
        bool recusado;
    } casos[] = {
        {"simples", "carla", false},
        {"acentuado", jose_nfc, false},
        {"decomposto", jose_nfd, false},
        {"maiusculas e espaco no fim", "Carla ", false},
        {"espaco no meio", "carla souza", false},
        {"cirilico", "\xd0\xb0na", false},
        {"largura zero", "carla\xe2\x80\x8b", true},
        {"juntor de largura zero", "car\xe2\x80\x8dla", true},
        {"direita para a esquerda",
         "\xe2\x80\xae"
         "alrac",
         true},
        {"marca de direcao", "carla\xe2\x80\x8e", true},
        {"isolamento de direcao",
         "\xe2\x81\xa6"
         "carla",
         true},
        {"tabulacao", "car\tla", true},
        {"quebra de linha", "carla\n", true},
        {"espaco sem quebra", "carla\xc2\xa0", true},
        {"marca de ordem de bytes",
         "\xef\xbb\xbf"
         "carla",
         true},
        {"preenchimento hangul", "carla\xe3\x85\xa4", true},
        {"braille em branco", "carla\xe2\xa0\x80", true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto recusa = banco::login_recusado(caso.login);
        EXPECT_EQ(recusa.has_value(), caso.recusado);
        if (recusa) {
            EXPECT_NE(recusa->find("caracteres invisíveis"), std::string::npos) << *recusa;
        }
    }
}

TEST(LoginNfc, UmaContaPorGrafia) {
    t::BancoTeste banco_teste;
    m::Gravador gravador;
    ASSERT_TRUE(banco::salva_cli_conciliação_BD("José", jose_nfd, "senha"));
    ASSERT_EQ(banco_teste.linhas().size(), 1u);
    EXPECT_EQ(banco_teste.linhas()[0].usuario, jose_nfc);
    const int id = banco_teste.linhas()[0].id_usuario;

    EXPECT_EQ(banco::salva_cli_conciliação_BD("Outro José", jose_nfc, "outra"),
              banco::Falha::ja_cadastrado);
    for (const std::string& digitado : {jose_nfc, jose_nfd}) {
        EXPECT_EQ(banco::Login_BD(digitado, "senha"), id);
    }
    // Case and a trailing blank still make other logins.
    EXPECT_TRUE(banco::salva_cli_conciliação_BD("José Maiúsculo", "Jos\xc3\xa9", "s"));
    EXPECT_TRUE(banco::salva_cli_conciliação_BD("José do espaço", jose_nfc + " ", "s"));
    EXPECT_EQ(banco_teste.linhas().size(), 3u);

    // The change of access data keeps the new login in NFC too.
    EXPECT_TRUE(banco::salva_dados_user(id, "ren\x61\xcc\x83o", ""));
    EXPECT_EQ(banco_teste.linhas()[0].usuario, "ren\xc3\xa3o");
    EXPECT_EQ(banco::salva_dados_user(id, "Jos\x65\xcc\x81", ""), banco::Falha::ja_cadastrado);
    EXPECT_TRUE(gravador.mensagens().empty());
}

// A login kept in another form before logins were kept in NFC still signs
// in as typed then.
TEST(LoginNfc, LoginAntigoDecompostoAindaEntra) {
    t::BancoTeste banco_teste;
    const int id = banco_teste.inserir_conta("José", jose_nfd, "senha");
    m::Gravador gravador;
    EXPECT_EQ(banco::Login_BD(jose_nfd, "senha"), id);
}

}  // namespace
