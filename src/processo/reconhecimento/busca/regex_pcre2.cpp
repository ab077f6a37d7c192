// PCRE2 wrapper: RAII owners for the compiled code and the match data; each
// search borrows a match context (contextos_busca.hpp).
#include "processo/reconhecimento/busca/regex_pcre2.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <cstdint>

#include "processo/reconhecimento/busca/contextos_busca.hpp"

namespace saldora::processo::regex {

namespace {

struct LiberarCompilação {
    void operator()(pcre2_compile_context* c) const { pcre2_compile_context_free(c); }
};
struct LiberarDados {
    void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
};

std::string mensagem_pcre2(int código) {
    std::array<PCRE2_UCHAR, 256> texto{};
    pcre2_get_error_message(código, texto.data(), texto.size());
    return reinterpret_cast<const char*>(texto.data());
}

}  // namespace

std::string expandir_espaços(std::string_view padrão) {
    // The members of the class, for use inside another bracket expression.
    const std::string_view membros = classe_espaço.substr(1, classe_espaço.size() - 2);
    std::string saída;
    bool em_colchetes = false;
    for (std::size_t i = 0; i < padrão.size(); ++i) {
        const char c = padrão[i];
        if (c == '\\' && i + 1 < padrão.size()) {
            const char seguinte = padrão[++i];
            if (seguinte == 's') {
                saída += em_colchetes ? membros : classe_espaço;
            } else if (seguinte == 'S') {
                throw std::logic_error("\\S não é suportado no padrão");
            } else {
                saída += c;
                saída += seguinte;
            }
            continue;
        }
        if (!em_colchetes && c == '[') {
            em_colchetes = true;
            saída += c;
            // A "]" right after "[" or "[^" is a member, not the end.
            if (i + 1 < padrão.size() && padrão[i + 1] == '^') {
                saída += padrão[++i];
            }
            if (i + 1 < padrão.size() && padrão[i + 1] == ']') {
                saída += padrão[++i];
            }
            continue;
        }
        if (em_colchetes && c == ']') {
            em_colchetes = false;
        }
        saída += c;
    }
    return saída;
}

std::string_view Casamento::grupo(std::size_t n) const {
    const std::size_t a = limites_.at(2 * n);
    const std::size_t b = limites_.at(2 * n + 1);
    if (a == PCRE2_UNSET || b < a) {
        return {};
    }
    return assunto_.substr(a, b - a);
}

void Padrão::Liberar::operator()(pcre2_real_code_8* código) const { pcre2_code_free(código); }

Padrão::Padrão(std::string_view padrão, Modo modo) {
    const std::string expandido = expandir_espaços(padrão);
    std::unique_ptr<pcre2_compile_context, LiberarCompilação> compilação(
        pcre2_compile_context_create(nullptr));
    if (!compilação) {
        throw std::bad_alloc();
    }
    // "." stops at the line feed only, whatever the library's default.
    pcre2_set_newline(compilação.get(), PCRE2_NEWLINE_LF);
    std::uint32_t opções = PCRE2_UTF | PCRE2_UCP;
    if (modo == Modo::ponto_total) {
        opções |= PCRE2_DOTALL;
    }
    int erro = 0;
    PCRE2_SIZE posição_erro = 0;
    pcre2_code* código =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expandido.data()), expandido.size(), opções,
                      &erro, &posição_erro, compilação.get());
    if (código == nullptr) {
        throw std::logic_error("padrão inválido \"" + std::string(padrão) +
                               "\": " + mensagem_pcre2(erro));
    }
    código_.reset(código);
    // Without JIT support the interpreter runs the same pattern.
    pcre2_jit_compile(código, PCRE2_JIT_COMPLETE);
}

std::optional<Casamento> Padrão::buscar(std::string_view assunto, std::size_t a_partir_de) const {
    pcre2_code* código = código_.get();
    std::unique_ptr<pcre2_match_data, LiberarDados> dados(
        pcre2_match_data_create_from_pattern(código, nullptr));
    if (!dados) {
        throw std::bad_alloc();
    }
    // An empty view may have no storage at all; PCRE2 wants a pointer.
    const char* início = assunto.data() != nullptr ? assunto.data() : "";
    // The subject was validated once by the caller; PCRE2 need not re-check
    // it on every search.
    const ContextoEmprestado contexto;
    const int rc = pcre2_match(código, reinterpret_cast<PCRE2_SPTR>(início), assunto.size(),
                               a_partir_de, PCRE2_NO_UTF_CHECK, dados.get(), contexto.get());
    if (rc == PCRE2_ERROR_NOMATCH) {
        return std::nullopt;
    }
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
        rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_JIT_STACKLIMIT) {
        throw LimiteBusca(mensagem_pcre2(rc));
    }
    if (rc < 0) {
        throw std::logic_error("falha na busca: " + mensagem_pcre2(rc));
    }
    const std::uint32_t pares = pcre2_get_ovector_count(dados.get());
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(dados.get());
    return Casamento(assunto, std::vector<std::size_t>(ovector, ovector + 2 * pares));
}

}  // namespace saldora::processo::regex
