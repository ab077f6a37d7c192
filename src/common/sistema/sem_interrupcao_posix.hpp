// One way to retry a POSIX call that a signal interrupted.
#pragma once

#include <cerrno>

namespace saldora::processo {

// Calls `chamada` again for as long as it fails with EINTR, and returns its
// last result (errno tells why it failed, when it did).
template <class Chamada>
auto sem_interrupcao(Chamada&& chamada) {
    for (;;) {
        const auto resultado = chamada();
        if (!(resultado < 0 && errno == EINTR)) {
            return resultado;
        }
    }
}

}  // namespace saldora::processo
