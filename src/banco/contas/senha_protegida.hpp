// How account passwords are kept in the column `senha`: as Argon2id hash
// strings. Rows written before hashing hold the password as typed; those are
// recognised and compared in constant time until they are rewritten.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace saldora::banco {

// The Argon2id hash string of `senha` (interactive limits, random salt);
// nothing when libsodium could not start or the memory for it was lacking.
std::optional<std::string> gerar_hash_senha(std::string_view senha);

// True when the stored text is an Argon2id hash string rather than a legacy
// clear-text password.
bool e_hash_senha(std::string_view armazenada);

// True when an Argon2id hash string is one that may be verified: libsodium
// can read it, and its memory and time costs are no higher than those
// gerar_hash_senha writes (a stored hash must not make a login cost
// gigabytes or seconds).
bool hash_aceitavel(std::string_view hash);

// True when `digitada` is the password that `armazenada` stands for, whether
// that is a hash string or a legacy clear-text password. A hash that is not
// hash_aceitavel matches nothing and is not verified.
bool confere_senha(std::string_view armazenada, std::string_view digitada);

// Verifies `digitada` against a fixed hash made with the costs that
// gerar_hash_senha uses, and forgets the answer: a login that found no hash
// to verify costs as much as one that did.
void conferir_senha_ficticia(std::string_view digitada);

// How many times conferir_senha_ficticia has run in this process (a test
// hook: a login that found no hash to verify must have paid for one).
unsigned long conferencias_ficticias();

}  // namespace saldora::banco
