// Reader set-up on Windows: binary standard streams, no error dialogs on a
// crash, and a Job Object holding the reader with a per-process memory limit
// (the counterpart of RLIMIT_AS); the job also ends the reader if it dies
// with an unhandled exception instead of waiting for a debugger.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "processo/leitores/limites_leitor.hpp"

namespace saldora::processo::leitor {

void preparar_processo(std::uint64_t limite_memoria) {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);

    // The job lives as long as the reader: its handle is never closed.
    static const HANDLE trabalho = ::CreateJobObjectW(nullptr, nullptr);
    if (!trabalho) {
        return;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limites{};
    limites.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    if (limite_memoria > 0) {
        limites.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
        limites.ProcessMemoryLimit = static_cast<SIZE_T>(limite_memoria);
    }
    if (::SetInformationJobObject(trabalho, JobObjectExtendedLimitInformation, &limites,
                                  sizeof limites)) {
        ::AssignProcessToJobObject(trabalho, ::GetCurrentProcess());
    }
}

}  // namespace saldora::processo::leitor
