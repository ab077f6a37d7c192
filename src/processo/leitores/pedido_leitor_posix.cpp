// Requests on POSIX: standard input is a socket, and each request's first
// byte carries the descriptor of the statement (SCM_RIGHTS), received
// close-on-exec.
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "common/sistema/sem_interrupcao_posix.hpp"
#include "processo/leitores/pedido_leitor.hpp"
#include "processo/leitores/protocolo/protocolo_leitor.hpp"

namespace saldora::processo::leitor {

namespace {

// Reads up to `n` bytes and takes any descriptors that came with them; the
// first one is kept in `arquivo`, others are closed.
ssize_t receber(char* destino, std::size_t n, ArquivoAberto& arquivo) {
    iovec parte{destino, n};
    alignas(cmsghdr) char controle[CMSG_SPACE(4 * sizeof(int))] = {};
    msghdr mensagem{};
    mensagem.msg_iov = &parte;
    mensagem.msg_iovlen = 1;
    mensagem.msg_control = controle;
    mensagem.msg_controllen = sizeof controle;
    const ssize_t lidos =
        sem_interrupcao([&] { return ::recvmsg(0, &mensagem, MSG_CMSG_CLOEXEC); });
    for (cmsghdr* c = CMSG_FIRSTHDR(&mensagem); lidos > 0 && c != nullptr;
         c = CMSG_NXTHDR(&mensagem, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) {
            continue;
        }
        const std::size_t quantos = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < quantos; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
            if (!arquivo) {
                arquivo = ArquivoAberto(fd);
            } else {
                ::close(fd);
            }
        }
    }
    return lidos;
}

bool ler_exato(char* destino, std::size_t n, ArquivoAberto& arquivo) {
    while (n > 0) {
        const ssize_t lidos = receber(destino, n, arquivo);
        if (lidos <= 0) {
            return false;
        }
        destino += lidos;
        n -= static_cast<std::size_t>(lidos);
    }
    return true;
}

}  // namespace

bool próximo_pedido(Pedido& pedido) {
    pedido.arquivo = ArquivoAberto();
    unsigned char tamanho[4];
    if (!ler_exato(reinterpret_cast<char*>(tamanho), 4, pedido.arquivo)) {
        return false;
    }
    const std::size_t n = tamanho_do_pedido(tamanho);
    if (n > máximo_caminho) {
        return false;
    }
    pedido.caminho.resize(n);
    return ler_exato(pedido.caminho.data(), n, pedido.arquivo) && pedido.arquivo;
}

}  // namespace saldora::processo::leitor
