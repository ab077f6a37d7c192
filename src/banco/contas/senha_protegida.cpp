// Argon2id password hashes with libsodium.
#include "banco/contas/senha_protegida.hpp"

#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>

#include <sodium.h>

namespace saldora::banco {
namespace {

constexpr std::string_view prefixo_argon2id = "$argon2id$";

// The costs gerar_hash_senha writes: memory in KiB as the hash string gives
// it, and passes.
constexpr unsigned long long memoria_kib = crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024;
constexpr unsigned long long passadas = crypto_pwhash_OPSLIMIT_INTERACTIVE;

// A hash of a random password that nobody knows, made once with the costs
// above.
static_assert(memoria_kib == 65536 && passadas == 2, "hash_ficticio says m=65536,t=2");
constexpr const char* hash_ficticio =
    "$argon2id$v=19$m=65536,t=2,p=1$mE3K7m/+oNGj1YcD50Ozgg$6/BifjSyvsQwBciffPG1MmVbs1/u/"
    "ijVICsYRzkQde8";

std::atomic<unsigned long> conferencias_ficticias_feitas{0};

bool sodium_pronto() {
    static const bool pronto = sodium_init() >= 0;
    return pronto;
}

// Reads "<nome>=<digits>" followed by `fim` at the front of `texto`.
bool ler_custo(std::string_view& texto, std::string_view nome, char fim,
               unsigned long long& valor) {
    if (!texto.starts_with(nome) || texto.size() <= nome.size() || texto[nome.size()] != '=') {
        return false;
    }
    texto.remove_prefix(nome.size() + 1);
    const auto [ate, falha] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (falha != std::errc{} || ate == texto.data() || ate == texto.data() + texto.size() ||
        *ate != fim) {
        return false;
    }
    texto.remove_prefix(static_cast<std::size_t>(ate - texto.data()) + 1);
    return true;
}

// A copy of a hash string as the NUL-terminated text libsodium reads, or
// nothing when it is too long to be one.
std::optional<std::array<char, crypto_pwhash_STRBYTES>> como_texto_c(std::string_view hash) {
    if (hash.size() >= crypto_pwhash_STRBYTES || hash.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::array<char, crypto_pwhash_STRBYTES> texto{};
    hash.copy(texto.data(), hash.size());
    return texto;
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

bool hash_aceitavel(std::string_view hash) {
    if (!sodium_pronto() || !hash.starts_with(prefixo_argon2id)) {
        return false;
    }
    // "$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt>$<hash>"
    std::string_view resto = hash.substr(prefixo_argon2id.size());
    unsigned long long versao = 0;
    unsigned long long memoria = 0;
    unsigned long long tempo = 0;
    unsigned long long vias = 0;
    if (!ler_custo(resto, "v", '$', versao) || !ler_custo(resto, "m", ',', memoria) ||
        !ler_custo(resto, "t", ',', tempo) || !ler_custo(resto, "p", '$', vias)) {
        return false;
    }
    if (memoria > memoria_kib || tempo > passadas || vias != 1) {
        return false;
    }
    const auto texto = como_texto_c(hash);
    // needs_rehash decodes the whole string (salt and hash included) without
    // hashing anything; -1 is a string libsodium cannot read.
    return texto && crypto_pwhash_argon2id_str_needs_rehash(
                        texto->data(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

bool confere_senha(std::string_view armazenada, std::string_view digitada) {
    if (!sodium_pronto()) {
        return false;
    }
    if (e_hash_senha(armazenada)) {
        if (!hash_aceitavel(armazenada)) {
            return false;
        }
        const auto hash = como_texto_c(armazenada);
        return crypto_pwhash_str_verify(hash->data(), digitada.data(), digitada.size()) == 0;
    }
    // Legacy clear text: the length is not secret enough to hide, the
    // contents are compared in constant time.
    return armazenada.size() == digitada.size() &&
           sodium_memcmp(armazenada.data(), digitada.data(), digitada.size()) == 0;
}

void conferir_senha_ficticia(std::string_view digitada) {
    ++conferencias_ficticias_feitas;
    if (sodium_pronto()) {
        [[maybe_unused]] const int resposta =
            crypto_pwhash_str_verify(hash_ficticio, digitada.data(), digitada.size());
    }
}

unsigned long conferencias_ficticias() { return conferencias_ficticias_feitas.load(); }

}  // namespace saldora::banco
