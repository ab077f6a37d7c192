// A stranger on a loopback port that poses as a PostgreSQL server: it
// refuses TLS (and GSS encryption), then asks for the password in clear and
// keeps whatever the client sends after its TLS request. A client that
// protects its password must send it nothing. Made `calado`, it lets the
// client in without a password instead, and then never answers a statement.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "support/sistema.hpp"

namespace saldora::teste {

class ServidorFalso {
public:
    // Listens at once on a free port of 127.0.0.1, as the calling process's
    // user or, with `de_outro_usuario`, as another (see
    // ouvir_loopback_de_outro; without one, ouvindo() is false).
    explicit ServidorFalso(bool de_outro_usuario = false, bool calado = false);
    ~ServidorFalso();
    ServidorFalso(const ServidorFalso&) = delete;
    ServidorFalso& operator=(const ServidorFalso&) = delete;

    bool ouvindo() const { return ouvinte_ != -1; }
    int porta() const { return porta_; }
    // Connections accepted so far.
    int conexoes() const { return conexoes_; }
    // Every byte received after each connection's TLS or GSS request.
    std::string recebido() const;

private:
    void servir();
    void atender(Soquete cliente);

    bool calado_;
    int porta_ = 0;
    Soquete ouvinte_ = -1;
    std::atomic<bool> parar_{false};
    std::atomic<int> conexoes_{0};
    mutable std::mutex trava_;
    std::string recebido_;
    std::thread fio_;
};

}  // namespace saldora::teste
