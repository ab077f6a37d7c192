// The connection test's network on POSIX: getaddrinfo and poll.
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include "banco/conexao/rede.hpp"

namespace saldora::banco::rede {

// Answers two yes-or-no questions through the system's own calls: whether a host name resolves to
// some address, and whether a socket becomes ready before a wait runs out.
bool nome_resolve(const std::string& host) {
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
    pollfd alvo{soquete, static_cast<short>(escrita ? POLLOUT : POLLIN), 0};
    // poll reports an error or a hang-up even though only reading or writing was asked for, so a
    // failed connection ends the wait too.
    return ::poll(&alvo, 1, static_cast<int>(espera.count())) > 0;
}

}  // namespace saldora::banco::rede
