// The connection test's network on POSIX: nothing to start, and poll.
#include <poll.h>

#include "banco/conexao/rede/rede.hpp"

namespace saldora::banco::rede {

RedeDoSistema::RedeDoSistema() : pronta_(true) {}

RedeDoSistema::~RedeDoSistema() = default;

bool esperar_soquete(int soquete, bool escrita, std::chrono::milliseconds espera) {
    pollfd alvo{soquete, static_cast<short>(escrita ? POLLOUT : POLLIN), 0};
    return ::poll(&alvo, 1, static_cast<int>(espera.count())) > 0;
}

}  // namespace saldora::banco::rede
