// While an object of this class lives, a message box asked for from another
// thread (a worker running the folder run) opens on the thread of the
// program's windows, and the worker waits until it is dismissed, as it would
// on its own thread. The windows' thread must keep its event loop running
// meanwhile.
#pragma once

#include "common/mensagens.hpp"

namespace saldora::qt {

class EncaminharCaixas {
public:
    EncaminharCaixas();
    ~EncaminharCaixas();
    EncaminharCaixas(const EncaminharCaixas&) = delete;
    EncaminharCaixas& operator=(const EncaminharCaixas&) = delete;

private:
    mensagens::Destino anterior_;
};

}  // namespace saldora::qt
