// Windows only: what the local database needs of the system. Programs run
// hidden and waited for, file locks that the system drops when their process
// dies, and folders that only their owner may enter.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/sistema/handle_windows.hpp"

namespace saldora::banco::windows {

// Runs `programa` with `argumentos`, without any window, its output appended
// to `registro`, and waits for it; its exit status, or -1 when it could not
// be started. Only its standard handles are inherited.
int executar_oculto(const std::filesystem::path& programa,
                    const std::vector<std::wstring>& argumentos,
                    const std::filesystem::path& registro);

// A whole-file lock (LockFileEx) on a file of its own, taken shared or
// exclusive; the system releases it when the handle closes or the process
// dies.
class Trava {
public:
    // Opens (creating) `arquivo`; throws std::runtime_error when it cannot.
    explicit Trava(const std::filesystem::path& arquivo);
    // Waits for the lock.
    void travar(bool exclusiva);
    // Takes the exclusive lock only if nobody holds any; true when taken.
    bool tentar_exclusiva();
    void soltar();

private:
    processo::Handle arquivo_;
    bool travada_ = false;
};

// Creates `pasta` (and its parents) and gives it an access list that lets in
// only the current user, inherited by all it holds; false on failure.
bool criar_pasta_do_dono(const std::filesystem::path& pasta);

// Whether `caminho` belongs to the current user (its owner is the user, or
// the default owner of what the user creates), so that nothing planted by
// another account is trusted.
bool do_usuario_atual(const std::filesystem::path& caminho);

}  // namespace saldora::banco::windows
