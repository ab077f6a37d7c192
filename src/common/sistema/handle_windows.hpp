// An owned Windows kernel handle, closed with its owner; INVALID_HANDLE_VALUE
// and null both mean "none".
#pragma once

#include <windows.h>

#include <utility>

namespace saldora::processo {

class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~Handle() {
        if (h_) {
            ::CloseHandle(h_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& outro) noexcept : h_(std::exchange(outro.h_, nullptr)) {}
    // Closes the handle held so far before taking the other one.
    Handle& operator=(Handle&& outro) noexcept {
        if (this != &outro) {
            if (h_) {
                ::CloseHandle(h_);
            }
            h_ = std::exchange(outro.h_, nullptr);
        }
        return *this;
    }

    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    HANDLE h_ = nullptr;
};

// An owned directory search of FindFirstFileW, closed with FindClose.
class BuscaArquivos {
public:
    BuscaArquivos(const wchar_t* padrão, WIN32_FIND_DATAW& achado)
        : h_(::FindFirstFileW(padrão, &achado)) {}
    ~BuscaArquivos() {
        if (h_ != INVALID_HANDLE_VALUE) {
            ::FindClose(h_);
        }
    }
    BuscaArquivos(const BuscaArquivos&) = delete;
    BuscaArquivos& operator=(const BuscaArquivos&) = delete;

    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_;
};

}  // namespace saldora::processo
