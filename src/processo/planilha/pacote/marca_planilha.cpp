// The workbook's mark: a SHA-256 digest (libsodium) of its content parts, in
// a custom document property.
#include "processo/planilha/pacote/marca_planilha.hpp"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

#include "common/programa/hora_local.hpp"
#include "processo/planilha/erro/erro_planilha.hpp"
#include "processo/planilha/pacote/partes_zip.hpp"

namespace saldora::processo {

namespace {

constexpr std::string_view prefixo_resumo = "sha256:";

// The property's value as docProps/custom.xml holds it, by its name; the
// value is plain hexadecimal, so no XML escape can occur in it.
std::optional<std::string> marca_gravada(const std::string& custom) {
    const std::string nome = std::string("name=\"") + propriedade_marca + "\"";
    const std::size_t propriedade = custom.find(nome);
    if (propriedade == std::string::npos) {
        return std::nullopt;
    }
    constexpr std::string_view abre = "<vt:lpwstr>";
    const std::size_t inicio = custom.find(abre, propriedade);
    const std::size_t fim = custom.find("</vt:lpwstr>", propriedade);
    // The closing tag must come after the opening one. The two cannot overlap, so the length
    // computed below is never negative; an empty value gives 0.
    if (inicio == std::string::npos || fim == std::string::npos || fim < inicio) {
        return std::nullopt;
    }
    return custom.substr(inicio + abre.size(), fim - inicio - abre.size());
}

// When the reading fails midway, the parts collected so far are dropped, so a caller gets the
// whole package or nothing.
std::optional<PartesPacote> ler_pacote(const std::string& caminho,
                                       const std::stop_token& parada = {}) {
    PartesPacote partes;
    const bool lido = ler_partes_zip(
        caminho,
        [&](std::string_view nome, const std::string& dados) {
            partes.emplace_back(std::string(nome), dados);
        },
        parada);
    return lido ? std::optional(std::move(partes)) : std::nullopt;
}

// The digest of the content parts.
std::optional<std::string> resumir(const PartesPacote& partes) {
    // libsodium returns 1 when it is already initialised, so only a negative result is a failure
    // and repeated calls do no harm.
    if (sodium_init() < 0) {
        return std::nullopt;
    }
    crypto_hash_sha256_state estado;
    crypto_hash_sha256_init(&estado);
    // Each part as its name, a NUL, its size in eight bytes and its content,
    // so that no two different sets of parts give the same bytes.
    const auto acrescentar = [&](std::string_view bytes) {
        crypto_hash_sha256_update(&estado, reinterpret_cast<const unsigned char*>(bytes.data()),
                                  bytes.size());
    };
    // Parts are hashed in package order, so the same parts in another order give another digest.
    for (const auto& [nome, dados] : partes) {
        // The mark itself is kept in docProps/custom.xml, outside "xl/"; were that part hashed,
        // writing the digest would change it.
        if (!nome.starts_with("xl/")) {
            continue;
        }
        std::array<char, 8> tamanho{};
        std::uint64_t n = dados.size();
        for (char& c : tamanho) {
            // Lowest byte first, whatever the machine's byte order: a size of 300 (0x12C) gives 2C
            // 01 and six zero bytes.
            c = static_cast<char>(n & 0xFF);
            n >>= 8;
        }
        acrescentar(nome);
        // The length is given because a view made from "\0" alone would be empty.
        acrescentar(std::string_view("\0", 1));
        acrescentar(std::string_view(tamanho.data(), tamanho.size()));
        acrescentar(dados);
    }
    std::array<unsigned char, crypto_hash_sha256_BYTES> resumo{};
    crypto_hash_sha256_final(&estado, resumo.data());
    // Two digits for each of the 32 bytes and the NUL that sodium_bin2hex writes: 65 characters.
    std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hexa{};
    sodium_bin2hex(hexa.data(), hexa.size(), resumo.data(), resumo.size());
    return std::string(prefixo_resumo) + hexa.data();
}

}  // namespace

std::optional<std::string> resumo_conteúdo(const std::string& caminho) {
    const std::optional<PartesPacote> partes = ler_pacote(caminho);
    return partes ? resumir(*partes) : std::nullopt;
}

void marcar(lxw_workbook* pasta, const std::string& resumo) {
    // The value must be the full string from resumo_conteúdo, prefix included, since alterada
    // compares the stored text with it whole.
    const lxw_error erro =
        workbook_set_custom_property_string(pasta, propriedade_marca, resumo.c_str());
    if (erro != LXW_NO_ERROR) {
        throw ErroPlanilha(lxw_strerror(erro));
    }
}

// Without docProps/custom.xml the text stays empty, no mark is found and the package counts as
// changed.
bool alterada(const PartesPacote& partes) {
    std::string custom;
    for (const auto& [nome, dados] : partes) {
        if (nome == "docProps/custom.xml") {
            custom = dados;
        }
    }
    const std::optional<std::string> resumo = resumir(partes);
    const std::optional<std::string> marca = marca_gravada(custom);
    // Doubt counts as changed: a digest that cannot be computed or a missing mark gives true, just
    // as a mismatch does.
    return !resumo || !marca || *resumo != *marca;
}

bool alterada_desde_a_gravacao(const std::string& caminho, const std::stop_token& parada) {
    const std::optional<PartesPacote> partes = ler_pacote(caminho, parada);
    // A package that cannot be read counts as changed, and so does a reading cut short by
    // `parada`.
    return !partes || alterada(*partes);
}

std::string nome_planilha_editada(std::time_t modificada) {
    const std::tm t = hora_local(modificada);
    char quando[64];
    // tm_mon counts from 0 and tm_year from 1900, so 11 and 126 print as 12 and 2026. The 'h'
    // stands where a colon would, which Windows does not allow in file names. Times within the
    // same minute give the same name.
    std::snprintf(quando, sizeof quando, "%02d-%02d-%04d %02dh%02d", t.tm_mday, t.tm_mon + 1,
                  t.tm_year + 1900, t.tm_hour, t.tm_min);
    return std::string("conciliação (editada em ") + quando + ").xlsx";
}

}  // namespace saldora::processo
