// The name lookup of the connection test. getaddrinfo has the same form on
// every system; only its header differs (netdb.h, or Winsock's ws2tcpip.h),
// and the build names it in SALDORA_CABECALHO_ENDERECOS.
#include "banco/conexao/rede/rede.hpp"

#include SALDORA_CABECALHO_ENDERECOS

namespace saldora::banco::rede {

bool nome_resolve(const std::string& host) {
    const RedeDoSistema rede;
    if (!rede.pronta()) {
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

}  // namespace saldora::banco::rede
