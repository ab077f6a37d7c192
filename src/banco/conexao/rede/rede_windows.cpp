// The connection test's network on Windows: Winsock started for a lookup
// (WSAStartup counts its users, so libpq's own is left alone), and select.
#include <winsock2.h>

#include "banco/conexao/rede/rede.hpp"

namespace saldora::banco::rede {

RedeDoSistema::RedeDoSistema() {
    WSADATA dados{};
    pronta_ = ::WSAStartup(MAKEWORD(2, 2), &dados) == 0;
}

RedeDoSistema::~RedeDoSistema() {
    if (pronta_) {
        ::WSACleanup();
    }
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
