// The posing server; see servidor_falso.hpp.
#include "support/servidor_falso.hpp"

#include <cstdint>

namespace saldora::teste {
namespace {

// The 8-byte requests a client sends before its startup message.
constexpr std::uint32_t pedido_tls = 80877103;
constexpr std::uint32_t pedido_gss = 80877104;

std::uint32_t inteiro(const std::string& bytes, std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 3]));
}

}  // namespace

ServidorFalso::ServidorFalso(bool de_outro_usuario, bool calado)
    : calado_(calado),
      ouvinte_(de_outro_usuario ? ouvir_loopback_de_outro(porta_) : ouvir_loopback(porta_)) {
    if (ouvinte_ != -1) {
        fio_ = std::thread([this] { servir(); });
    }
}

ServidorFalso::~ServidorFalso() {
    parar_ = true;
    if (fio_.joinable()) {
        fio_.join();
    }
    fechar_soquete(ouvinte_);
}

std::string ServidorFalso::recebido() const {
    const std::lock_guard guarda(trava_);
    return recebido_;
}

void ServidorFalso::servir() {
    while (!parar_) {
        if (esperar_dados(ouvinte_, -1, 50) <= 0) {
            continue;
        }
        const Soquete cliente = aceitar(ouvinte_);
        if (cliente == -1) {
            continue;
        }
        ++conexoes_;
        atender(cliente);
        fechar_soquete(cliente);
    }
}

// One client: 'N' to each TLS or GSS request, the cleartext password request
// (or, calado, the login and then silence) after its startup message, and
// everything it sends kept until it closes
// or goes quiet for two seconds (twenty when calado).
void ServidorFalso::atender(Soquete cliente) {
    std::string entrada;
    bool pediu_senha = false;
    // Quiet for longer than any test's wait when calado, so the client is
    // the one that gives up.
    const int quieto_ms = calado_ ? 20000 : 2000;
    for (int quieto = 0; !parar_ && quieto < quieto_ms;) {
        const int pronto = esperar_dados(cliente, -1, 100);
        if (pronto < 0) {
            break;
        }
        if (pronto == 0) {
            quieto += 100;
            continue;
        }
        quieto = 0;
        char bloco[4096];
        const long lidos = receber(cliente, bloco, sizeof bloco);
        if (lidos <= 0) {
            break;
        }
        entrada.append(bloco, static_cast<std::size_t>(lidos));
        while (!pediu_senha && entrada.size() >= 8 && inteiro(entrada, 0) == 8 &&
               (inteiro(entrada, 4) == pedido_tls || inteiro(entrada, 4) == pedido_gss)) {
            entrada.erase(0, 8);
            enviar(cliente, "N", 1);
        }
        // The startup message is complete once its length has arrived.
        if (!pediu_senha && entrada.size() >= 4 && entrada.size() >= inteiro(entrada, 0)) {
            const char senha_em_claro[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
            // AuthenticationOk, then ReadyForQuery (idle).
            const char entrou[] = {'R', 0, 0, 0, 8, 0, 0, 0, 0, 'Z', 0, 0, 0, 5, 'I'};
            if (calado_) {
                enviar(cliente, entrou, sizeof entrou);
            } else {
                enviar(cliente, senha_em_claro, sizeof senha_em_claro);
            }
            pediu_senha = true;
        }
        if (pediu_senha) {
            const std::lock_guard guarda(trava_);
            recebido_ += entrada;
            entrada.clear();
        }
    }
    const std::lock_guard guarda(trava_);
    recebido_ += entrada;
}

}  // namespace saldora::teste
