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
    Handle& operator=(Handle&& outro) noexcept {
        std::swap(h_, outro.h_);
        return *this;
    }

    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    HANDLE h_ = nullptr;
};

}  // namespace saldora::processo
