// The reserve of PCRE2 match contexts: a context belongs to no thread, so a
// thread's end frees nothing a later search needs. (A thread_local owner is
// destroyed at its thread's end, and under MinGW's emulated TLS that
// destructor runs after the object's storage has been freed.)
#include "processo/reconhecimento/busca/contextos_busca.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace saldora::processo::regex {

namespace {

// Backtracking budget of one search at one starting position. Real
// statements need a tiny fraction of it; a text built to make a pattern
// backtrack without end hits it and the search fails.
constexpr std::uint32_t limite_passos = 10'000'000;
constexpr std::uint32_t limite_profundidade = 1'000'000;
constexpr PCRE2_SIZE pilha_jit_inicial = 32 * 1024;
constexpr PCRE2_SIZE pilha_jit_máxima = 4 * 1024 * 1024;

struct LiberarContexto {
    void operator()(pcre2_match_context* c) const { pcre2_match_context_free(c); }
};
struct LiberarPilha {
    void operator()(pcre2_jit_stack* p) const { pcre2_jit_stack_free(p); }
};

}  // namespace

// The limits and a JIT stack larger than the default one, so long lazy gaps
// in big statements do not overflow it.
class ContextoBusca {
public:
    ContextoBusca()
        : contexto_(pcre2_match_context_create(nullptr)),
          pilha_(pcre2_jit_stack_create(pilha_jit_inicial, pilha_jit_máxima, nullptr)) {
        if (!contexto_) {
            throw std::bad_alloc();
        }
        pcre2_set_match_limit(contexto_.get(), limite_passos);
        pcre2_set_depth_limit(contexto_.get(), limite_profundidade);
        if (pilha_) {
            pcre2_jit_stack_assign(contexto_.get(), nullptr, pilha_.get());
        }
    }
    pcre2_match_context* get() const { return contexto_.get(); }

private:
    std::unique_ptr<pcre2_match_context, LiberarContexto> contexto_;
    std::unique_ptr<pcre2_jit_stack, LiberarPilha> pilha_;
};

namespace {

// The contexts no search is using. Room for every context ever made is
// kept, so that giving one back never allocates.
class ReservaContextos {
public:
    std::unique_ptr<ContextoBusca> tomar() {
        const std::lock_guard trava(trava_);
        if (!livres_.empty()) {
            auto contexto = std::move(livres_.back());
            livres_.pop_back();
            return contexto;
        }
        livres_.reserve(feitos_ + 1);
        auto novo = std::make_unique<ContextoBusca>();
        ++feitos_;
        return novo;
    }
    void devolver(std::unique_ptr<ContextoBusca> contexto) noexcept {
        const std::lock_guard trava(trava_);
        livres_.push_back(std::move(contexto));
    }

private:
    std::mutex trava_;
    std::vector<std::unique_ptr<ContextoBusca>> livres_;
    std::size_t feitos_ = 0;
};

ReservaContextos& reserva() {
    static ReservaContextos contextos;
    return contextos;
}

}  // namespace

ContextoEmprestado::ContextoEmprestado() : contexto_(reserva().tomar()) {}

ContextoEmprestado::~ContextoEmprestado() { reserva().devolver(std::move(contexto_)); }

pcre2_match_context* ContextoEmprestado::get() const { return contexto_->get(); }

}  // namespace saldora::processo::regex
