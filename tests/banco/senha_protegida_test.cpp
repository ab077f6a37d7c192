// Password hashes: Argon2id at the interactive limits, verified by libsodium
// itself, and legacy clear-text rows recognised and compared exactly.
#include "banco/senha_protegida.hpp"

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

}  // namespace
