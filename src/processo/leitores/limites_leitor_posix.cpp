// Reader set-up on POSIX: RLIMIT_AS caps the address space, and on Linux the
// reader is killed when the program that started it dies.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include "processo/leitores/limites_leitor.hpp"

namespace saldora::processo::leitor {

void preparar_processo(std::uint64_t limite_memoria) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (limite_memoria > 0) {
        const rlimit limite{static_cast<rlim_t>(limite_memoria),
                            static_cast<rlim_t>(limite_memoria)};
        ::setrlimit(RLIMIT_AS, &limite);
    }
}

}  // namespace saldora::processo::leitor
