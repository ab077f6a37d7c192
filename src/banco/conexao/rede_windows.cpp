// The connection test's network on Windows: Winsock's getaddrinfo (with its
// own WSAStartup) and select.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "banco/conexao/rede.hpp"

namespace saldora::banco::rede {
namespace {

// Winsock, ready while it lives.
class Winsock {
public:
    Winsock() : pronto_(::WSAStartup(MAKEWORD(2, 2), &dados_) == 0) {}
    ~Winsock() {
        if (pronto_) {
            ::WSACleanup();
        }
    }
    Winsock(const Winsock&) = delete;
    Winsock& operator=(const Winsock&) = delete;
    bool pronto() const { return pronto_; }

private:
    WSADATA dados_{};
    bool pronto_;
};

}  // namespace

bool nome_resolve(const std::string& host) {
    const Winsock winsock;
    if (!winsock.pronto()) {
        return false;
    }
    addrinfo pedido{};
    pedido.ai_socktype = SOCK_STREAM;
    addrinfo* enderecos = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &pedido, &enderecos) != 0) {
        return false;
    }
    ::freeaddrinfo(enderecos);
    return true;
}

bool esperar_soquete(int soquete, bool escrita, std::chrono::milliseconds espera) {
    fd_set conjunto;
    FD_ZERO(&conjunto);
    FD_SET(static_cast<SOCKET>(soquete), &conjunto);
    // A connection that failed is told in the exception set, not the write one.
    fd_set falha = conjunto;
    timeval limite{static_cast<long>(espera.count() / 1000),
                   static_cast<long>(espera.count() % 1000 * 1000)};
    return ::select(0, escrita ? nullptr : &conjunto, escrita ? &conjunto : nullptr, &falha,
                    &limite) > 0;
}

}  // namespace saldora::banco::rede
