// Password hashes: Argon2id at the interactive limits, verified by libsodium
// itself, and legacy clear-text rows recognised and compared exactly.
#include "banco/contas/senha_protegida.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include "esperado.hpp"

namespace banco = saldora::banco;

namespace {

TEST(SenhaProtegida, HashArgon2idInterativoComSalAleatorio) {
    const std::string senha = "Conciliação 2025!";
    const auto hash = banco::gerar_hash_senha(senha);
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->starts_with("$argon2id$")) << *hash;
    EXPECT_TRUE(saldora::teste::hash_confere(*hash, senha));
    EXPECT_EQ(crypto_pwhash_str_needs_rehash(hash->c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                             crypto_pwhash_MEMLIMIT_INTERACTIVE),
              0);
    EXPECT_EQ(hash->find(senha), std::string::npos);
    EXPECT_NE(banco::gerar_hash_senha(senha), hash);
}

TEST(SenhaProtegida, ConfereHashESenhaAntiga) {
    const std::string hash = banco::gerar_hash_senha("abc").value();
    struct Caso {
        std::string armazenada;
        std::string digitada;
        bool confere;
    };
    const Caso casos[] = {
        {hash, "abc", true},
        {hash, "abd", false},
        {hash, "abc ", false},
        {hash, "", false},
        {hash, hash, false},
        {"abc", "abc", true},
        {"abc", "ABC", false},
        {"abc", "abc ", false},
        {"abc", "ab", false},
        {"", "", true},
        {"", "x", false},
        // Looks like a hash but is not one: matches nothing, not even itself.
        {"$argon2id$lixo", "$argon2id$lixo", false},
        {"$argon2id$" + std::string(200, 'a'), "x", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.armazenada + " / " + caso.digitada);
        EXPECT_EQ(banco::confere_senha(caso.armazenada, caso.digitada), caso.confere);
    }
}

// A hash of "abc" made by libsodium with the given costs.
std::string hash_com_custo(unsigned long long passadas, std::size_t memoria) {
    char hash[crypto_pwhash_STRBYTES];
    EXPECT_EQ(
        crypto_pwhash_str_alg(hash, "abc", 3, passadas, memoria, crypto_pwhash_ALG_ARGON2ID13), 0);
    return hash;
}

// A stored hash that costs more than the program's own, or that libsodium
// cannot read, matches nothing and is never verified; a cheaper one is
// verified as usual.
TEST(SenhaProtegida, HashMaisCaroQueOGravadoOuIlegivelNaoConfere) {
    const std::size_t memoria = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    const unsigned long long passadas = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const std::string proprio = banco::gerar_hash_senha("abc").value();
    const std::string parametros = "m=65536,t=2,p=1";
    ASSERT_NE(proprio.find(parametros), std::string::npos) << proprio;
    // The program's own hash with other cost fields: libsodium reads them all.
    auto com = [&](const std::string& outros) {
        std::string hash = proprio;
        return hash.replace(hash.find(parametros), parametros.size(), outros);
    };
    struct Caso {
        std::string nome;
        std::string hash;
        bool aceito;
    };
    const Caso casos[] = {
        {"o proprio", proprio, true},
        {"mais barato", hash_com_custo(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN),
         true},
        {"uma passada a mais", hash_com_custo(passadas + 1, memoria), false},
        {"o dobro da memoria", hash_com_custo(passadas, 2 * memoria), false},
        {"4 GiB", com("m=4194304,t=1,p=1"), false},
        {"um KiB a mais", com("m=65537,t=2,p=1"), false},
        {"duas vias", com("m=65536,t=2,p=2"), false},
        {"custo sem digitos", com("m=,t=2,p=1"), false},
        {"custo negativo", com("m=-1,t=2,p=1"), false},
        {"custos fora de ordem", com("t=2,m=65536,p=1"), false},
        {"outra versao",
         [&] {
             std::string hash = proprio;
             return hash.replace(hash.find("v=19"), 4, "v=16");
         }(),
         false},
        {"sal ilegivel",
         [&] {
             std::string hash = proprio;
             hash[hash.find(parametros) + parametros.size() + 2] = '!';
             return hash;
         }(),
         false},
        {"sem o hash", proprio.substr(0, proprio.rfind('$')), false},
        {"com NUL", proprio + std::string(1, '\0'), false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome + ": " + caso.hash);
        EXPECT_EQ(banco::hash_aceitavel(caso.hash), caso.aceito);
        // Where the costs are real, a verification would have said true.
        EXPECT_EQ(banco::confere_senha(caso.hash, "abc"), caso.aceito);
    }
}

}  // namespace
