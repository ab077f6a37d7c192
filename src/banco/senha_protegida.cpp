// Argon2id password hashes with libsodium.
#include "banco/senha_protegida.hpp"

#include <array>

#include <sodium.h>

namespace saldora::banco {
namespace {

constexpr std::string_view prefixo_argon2id = "$argon2id$";

bool sodium_pronto() {
    static const bool pronto = sodium_init() >= 0;
    return pronto;
}

}  // namespace

std::optional<std::string> gerar_hash_senha(std::string_view senha) {
    if (!sodium_pronto()) {
        return std::nullopt;
    }
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    if (crypto_pwhash_str_alg(
            hash.data(), senha.data(), senha.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return std::nullopt;
    }
    return std::string(hash.data());
}

bool e_hash_senha(std::string_view armazenada) { return armazenada.starts_with(prefixo_argon2id); }

bool confere_senha(std::string_view armazenada, std::string_view digitada) {
    if (!sodium_pronto()) {
        return false;
    }
    if (e_hash_senha(armazenada)) {
        // libsodium reads the hash as a C string of less than STRBYTES.
        if (armazenada.size() >= crypto_pwhash_STRBYTES) {
            return false;
        }
        std::array<char, crypto_pwhash_STRBYTES> hash{};
        armazenada.copy(hash.data(), armazenada.size());
        return crypto_pwhash_str_verify(hash.data(), digitada.data(), digitada.size()) == 0;
    }
    // Legacy clear text: the length is not secret enough to hide, the
    // contents are compared in constant time.
    return armazenada.size() == digitada.size() &&
           sodium_memcmp(armazenada.data(), digitada.data(), digitada.size()) == 0;
}

}  // namespace saldora::banco
