// A library for LD_PRELOAD that stands for a name server that never answers,
// for chosen names only:
//
//   SALDORA_NOMES_LENTOS="NOME=N NOME=N ..."
//
// The first N look-ups (getaddrinfo) of NOME answer 127.0.0.1; every later
// one never returns, as when the name server takes the question and stays
// silent. Every other name goes to the next definition (the C library, or a
// sanitizer's interceptor). Under Wine the Windows getaddrinfo ends in the
// C library's, so the same library serves the Windows build's tests.
#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sstream>
#include <string>

namespace {

struct NomeLento {
    std::string nome;
    int respostas = 0;
    std::atomic<int> pedidos{0};
};

std::deque<NomeLento>& nomes_lentos() {
    static std::deque<NomeLento> nomes = [] {
        std::deque<NomeLento> lidos;
        const char* valor = std::getenv("SALDORA_NOMES_LENTOS");
        std::istringstream lista(valor != nullptr ? valor : "");
        std::string item;
        while (lista >> item) {
            const std::size_t igual = item.find('=');
            if (igual != std::string::npos) {
                lidos.emplace_back();
                lidos.back().nome = item.substr(0, igual);
                lidos.back().respostas = std::atoi(item.c_str() + igual + 1);
            }
        }
        return lidos;
    }();
    return nomes;
}

using Getaddrinfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

}  // namespace

extern "C" int getaddrinfo(const char* nome, const char* servico, const addrinfo* pedido,
                           addrinfo** resposta) {
    static const auto proxima = reinterpret_cast<Getaddrinfo>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    if (nome != nullptr) {
        for (NomeLento& lento : nomes_lentos()) {
            if (lento.nome != nome) {
                continue;
            }
            if (lento.pedidos++ < lento.respostas) {
                return proxima("127.0.0.1", servico, pedido, resposta);
            }
            for (;;) {
                ::pause();
            }
        }
    }
    return proxima(nome, servico, pedido, resposta);
}
