// Requests on Windows: the path alone, from standard input; the reader opens
// it while the folder run holds the folder.
#include <cstdio>

#include "processo/leitores/pedido_leitor.hpp"
#include "processo/leitores/protocolo/protocolo_leitor.hpp"

namespace saldora::processo::leitor {

namespace {

bool ler_exato(char* destino, std::size_t n) { return std::fread(destino, 1, n, stdin) == n; }

}  // namespace

bool próximo_pedido(Pedido& pedido) {
    unsigned char tamanho[4];
    if (!ler_exato(reinterpret_cast<char*>(tamanho), 4)) {
        return false;
    }
    const std::size_t n = tamanho_do_pedido(tamanho);
    if (n > máximo_caminho) {
        return false;
    }
    pedido.caminho.resize(n);
    return ler_exato(pedido.caminho.data(), n);
}

}  // namespace saldora::processo::leitor
