// Texts with quoting characters, patterns, blanks, accents, emoji and great
// length are stored, compared and read back exactly as typed, through every
// operation that takes them.
#include <gtest/gtest.h>

#include "banco/conexao/conexao.hpp"
#include "banco/contas/cadastro_duplicado.hpp"
#include "banco/contas/contas.hpp"
#include "esperado.hpp"
#include "support/banco_teste.hpp"

namespace banco = saldora::banco;
namespace m = saldora::mensagens;
namespace t = saldora::teste;

namespace {

// The list is built once, on the first call, and the reference stays valid for the rest of the
// run, so the suite's range and its cases read the same entries.
const std::vector<std::string>& textos_hostis() {
    static const std::vector<std::string> textos{
        "d'Ávila",
        "aspas \"duplas\" e 'simples'",
        "barra \\ invertida \\\\ e \\n",
        "'; drop table usuario; --",
        "\"); delete from usuario; --",
        "100% _certo_",
        "  espaços nas pontas  ",
        "\tcom\ttab\ne quebra de linha",
        "ação Ñandú ÇÃO ü",
        "emoji 🧾💰 e 𝔘𝔫𝔦𝔠𝔬𝔡𝔢",
        "$1 $2 ?",
        std::string(100000, 'a') + "ç",
    };
    return textos;
}

// The parameter is an index into textos_hostis(), not the text, so a case is listed under a short
// number instead of up to 100,000 characters.
class TextoHostil : public testing::TestWithParam<size_t> {};

TEST_P(TextoHostil, CadastroLoginLeituraETrocaComoDigitado) {
    const std::string& texto = textos_hostis().at(GetParam());
    t::BancoTeste banco_teste;
    // Inserted first, so it is linhas[0] and the account registered next is linhas[1]. Its login
    // name is the text plus one letter, which the registration must not take for a duplicate.
    banco_teste.inserir("vizinho", texto + "x", texto);
    m::Gravador gravador;

    ASSERT_TRUE(banco::salva_cli_conciliação_BD(texto, texto, texto));
    const auto linhas = banco_teste.linhas();
    ASSERT_EQ(linhas.size(), 2u);
    const int id = linhas[1].id_usuario;
    EXPECT_EQ(linhas[1].nome, texto);
    EXPECT_EQ(linhas[1].usuario, texto);
    EXPECT_TRUE(t::hash_confere(linhas[1].senha, texto));

    EXPECT_EQ(banco::Login_BD(texto, texto), id);
    const auto dados = banco::pega_dados_user(id);
    ASSERT_TRUE(dados);
    EXPECT_EQ(dados->nome, texto);
    EXPECT_EQ(dados->usuario, texto);

    {
        const banco::Conexao conexao = banco::conecta_ex();
        ASSERT_TRUE(conexao);
        // Each of these two calls gives the text in only one position, so a match on either one
        // has to be enough. The third adds a single blank and must find nothing.
        EXPECT_EQ(banco::existe_cadastro(conexao, texto, "outro"), true);
        EXPECT_EQ(banco::existe_cadastro(conexao, "outro", texto), true);
        EXPECT_EQ(banco::existe_cadastro(conexao, texto + " ", texto + " "), false);
    }

    const std::string novo = "novo " + texto;
    EXPECT_TRUE(banco::salva_dados_user(id, novo, novo));
    EXPECT_EQ(banco::Login_BD(novo, novo), id);
    EXPECT_EQ(banco_teste.linhas()[1].usuario, novo);
    EXPECT_TRUE(gravador.mensagens().empty());

    // The legacy row of the neighbour, holding the text as its password,
    // is matched exactly and rewritten with bound values too.
    EXPECT_EQ(banco::Login_BD(texto + "x", texto), linhas[0].id_usuario);
    EXPECT_TRUE(t::hash_confere(banco_teste.linhas()[0].senha, texto));
    EXPECT_TRUE(gravador.mensagens().empty());
}

// The range excludes its end: 12 texts give the indices 0 to 11, and a text added to the list gets
// its case without a change here.
INSTANTIATE_TEST_SUITE_P(Casos, TextoHostil, testing::Range<size_t>(0, textos_hostis().size()));

// No clear-text password is left in the table after a registration, a
// change of password, or the login of a legacy row.
TEST(SenhaGuardada, NenhumaFicaEmTextoClaro) {
    t::BancoTeste banco_teste;
    ASSERT_TRUE(banco::salva_cli_conciliação_BD("Ana", "ana", "senha-cadastro"));
    const int bia = banco_teste.inserir("Bia", "bia", "senha-antiga");
    // This login has to come before the change of password: it is what rewrites the clear-text
    // row, and the next call then replaces that value.
    ASSERT_EQ(banco::Login_BD("bia", "senha-antiga"), bia);
    ASSERT_TRUE(banco::salva_dados_user(bia, "bia", "senha-trocada"));
    const int ana = banco_teste.linhas()[0].id_usuario;
    ASSERT_TRUE(banco::salva_dados_user(ana, "ana", "senha-da-ana-2"));

    for (const char* senha :
         {"senha-cadastro", "senha-antiga", "senha-trocada", "senha-da-ana-2"}) {
        SCOPED_TRACE(senha);
        // The password is searched for anywhere in the joined columns, so one kept inside a longer
        // value, or in the wrong column, would count too.
        EXPECT_EQ(banco_teste.executar("select count(*) from usuario where strpos(nome || usuario "
                                       "|| senha, $1) > 0",
                                       {senha}),
                  (std::vector<std::vector<std::string>>{{"0"}}));
    }
    // The search above misses a password stored in some other encoding; requiring the Argon2id
    // prefix on each row covers that.
    for (const auto& linha : banco_teste.linhas()) {
        EXPECT_TRUE(linha.senha.starts_with("$argon2id$")) << linha.senha;
    }
}

}  // namespace
