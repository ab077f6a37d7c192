// The match contexts of the PCRE2 searches (limits and JIT stack), each lent
// to one search at a time from a reserve that every thread shares.
#pragma once

#include <memory>

// PCRE2's match context (pcre2_match_context of the 8-bit library).
struct pcre2_real_match_context_8;

namespace saldora::processo::regex {

class ContextoBusca;

// A context lent to one search for the borrower's lifetime, then given back
// to the reserve. Throws std::bad_alloc when a new one cannot be made.
class ContextoEmprestado {
public:
    ContextoEmprestado();
    ~ContextoEmprestado();
    ContextoEmprestado(const ContextoEmprestado&) = delete;
    ContextoEmprestado& operator=(const ContextoEmprestado&) = delete;

    pcre2_real_match_context_8* get() const;

private:
    std::unique_ptr<ContextoBusca> contexto_;
};

}  // namespace saldora::processo::regex
