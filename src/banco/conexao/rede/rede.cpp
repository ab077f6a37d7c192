// The name lookup of the connection test. getaddrinfo has the same form on
// every system; only its header differs (netdb.h, or Winsock's ws2tcpip.h),
// and the build names it in SALDORA_CABECALHO_ENDERECOS. getaddrinfo itself
// has no time limit, so it runs on a thread of its own that the caller waits
// for only up to its time.
#include "banco/conexao/rede/rede.hpp"

#include SALDORA_CABECALHO_ENDERECOS

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace saldora::banco::rede {
namespace {

// What the caller and the look-up's thread share; the thread keeps it alive
// after a caller that gave up.
struct Consulta {
    std::mutex trava;
    std::condition_variable terminou;
    bool pronta = false;
    std::vector<std::string> numericos;
};

struct LiberarEnderecos {
    void operator()(addrinfo* enderecos) const noexcept { ::freeaddrinfo(enderecos); }
};

// The look-up itself: every TCP address of `host`, in numeric form, each
// once.
std::vector<std::string> consultar(const std::string& host) {
    const RedeDoSistema rede;
    std::vector<std::string> numericos;
    if (!rede.pronta()) {
        return numericos;
    }
    addrinfo pedido{};
    pedido.ai_socktype = SOCK_STREAM;
    addrinfo* bruto = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &pedido, &bruto) != 0) {
        return numericos;
    }
    const std::unique_ptr<addrinfo, LiberarEnderecos> enderecos(bruto);
    for (const addrinfo* e = enderecos.get(); e != nullptr; e = e->ai_next) {
        char numerico[NI_MAXHOST] = {};
        if (::getnameinfo(e->ai_addr, static_cast<socklen_t>(e->ai_addrlen), numerico,
                          sizeof numerico, nullptr, 0, NI_NUMERICHOST) == 0 &&
            std::find(numericos.begin(), numericos.end(), numerico) == numericos.end()) {
            numericos.emplace_back(numerico);
        }
    }
    return numericos;
}

}  // namespace

Enderecos resolver_nome(const std::string& host, std::chrono::milliseconds espera) {
    auto consulta = std::make_shared<Consulta>();
    std::thread([consulta, host] {
        std::vector<std::string> numericos = consultar(host);
        const std::lock_guard<std::mutex> guarda(consulta->trava);
        consulta->numericos = std::move(numericos);
        consulta->pronta = true;
        consulta->terminou.notify_all();
    }).detach();
    std::unique_lock<std::mutex> guarda(consulta->trava);
    if (!consulta->terminou.wait_for(guarda, espera, [&] { return consulta->pronta; })) {
        return {};
    }
    return {true, std::move(consulta->numericos)};
}

}  // namespace saldora::banco::rede
