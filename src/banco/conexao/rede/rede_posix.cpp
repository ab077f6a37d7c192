// The connection test's network on POSIX: nothing to start, and poll.
#include <poll.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "banco/conexao/rede/rede.hpp"

namespace saldora::banco::rede {

RedeDoSistema::RedeDoSistema() : pronta_(true) {}

RedeDoSistema::~RedeDoSistema() = default;

bool esperar_soquete(int soquete, bool escrita, std::chrono::milliseconds espera) {
    pollfd alvo{soquete, static_cast<short>(escrita ? POLLOUT : POLLIN), 0};
    return ::poll(&alvo, 1, static_cast<int>(espera.count())) > 0;
}

bool porta_do_usuario(int porta) {
    // "sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt
    // uid ...": addresses as hex in the kernel's byte order, 0A = listening.
    std::ifstream tabela("/proc/net/tcp");
    std::string linha;
    std::getline(tabela, linha);
    bool achou = false;
    while (std::getline(tabela, linha)) {
        std::istringstream campos(linha);
        std::string sl, local, remoto, estado, filas, tempo, retransmissoes;
        unsigned long uid = 0;
        if (!(campos >> sl >> local >> remoto >> estado >> filas >> tempo >> retransmissoes >>
              uid)) {
            continue;
        }
        const auto dois_pontos = local.find(':');
        if (estado != "0A" || dois_pontos == std::string::npos ||
            std::stoul(local.substr(dois_pontos + 1), nullptr, 16) !=
                static_cast<unsigned long>(porta)) {
            continue;
        }
        const std::string endereco = local.substr(0, dois_pontos);
        const unsigned long ip = std::stoul(endereco, nullptr, 16);
        // 127.0.0.1 or 0.0.0.0, whatever the byte order.
        if (ip != 0 && ip != 0x0100007FUL && ip != 0x7F000001UL) {
            continue;
        }
        if (uid != static_cast<unsigned long>(::geteuid())) {
            return false;
        }
        achou = true;
    }
    return achou;
}

}  // namespace saldora::banco::rede
