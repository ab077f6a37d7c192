// The loopback ports that stay closed, silent or unanswered for the whole
// test process, on the sockets of sistema_posix.cpp / sistema_windows.cpp.
#include <stdexcept>
#include <vector>

#include "support/sistema.hpp"

namespace saldora::teste {
namespace {

// A loopback socket, open until the process ends so no other program takes
// the port; listening with a queue of `fila` when `fila` is not negative.
// `enchimentos` connections of its own (never completed by an accept) fill
// that queue: the attempts past its room stay pending.
class PortaLocal {
public:
    PortaLocal(int fila, int enchimentos) : soquete_(ouvir_loopback(porta_, fila)) {
        for (int i = 0; i < enchimentos; ++i) {
            const Soquete cliente = iniciar_conexao_loopback(porta_);
            if (cliente < 0) {
                throw std::runtime_error("no socket to fill the queue");
            }
            enchimentos_.push_back(cliente);
        }
    }
    ~PortaLocal() {
        for (const Soquete cliente : enchimentos_) {
            fechar_soquete(cliente);
        }
        fechar_soquete(soquete_);
    }
    PortaLocal(const PortaLocal&) = delete;
    PortaLocal& operator=(const PortaLocal&) = delete;
    int porta() const { return porta_; }

private:
    int porta_ = 0;
    Soquete soquete_;
    std::vector<Soquete> enchimentos_;
};

}  // namespace

int porta_fechada() {
    static const PortaLocal porta(-1, 0);
    return porta.porta();
}

int porta_sem_aceite() {
    static const PortaLocal porta(0, 4);
    return porta.porta();
}

int porta_sem_resposta() {
    static const PortaLocal porta(16, 0);
    return porta.porta();
}

}  // namespace saldora::teste
