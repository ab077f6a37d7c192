// An owned POSIX file descriptor, closed with its owner; close() reports what
// the implicit close hides, where closing is the point that commits.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace saldora::processo {

class Descritor {
public:
    Descritor() = default;
    explicit Descritor(int fd) : fd_(fd) {}
    ~Descritor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    Descritor(Descritor&& outro) noexcept : fd_(std::exchange(outro.fd_, -1)) {}
    // Closes the descriptor held so far before taking the other one.
    Descritor& operator=(Descritor&& outro) noexcept {
        if (this != &outro) {
            if (fd_ >= 0) {
                ::close(fd_);
            }
            fd_ = std::exchange(outro.fd_, -1);
        }
        return *this;
    }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

    // Closes now; returns 0 or the system's error number.
    int close() {
        const int resultado = ::close(std::exchange(fd_, -1));
        return resultado == 0 ? 0 : errno;
    }

private:
    int fd_ = -1;
};

}  // namespace saldora::processo
