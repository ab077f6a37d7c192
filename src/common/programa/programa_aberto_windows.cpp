// marcar_programa_aberto on Windows: the named mutex, held open.
#include <windows.h>

#include "common/programa/programa_aberto.hpp"

namespace saldora {

namespace {
// The installer and the uninstaller look for this name.
constexpr const wchar_t* nome_marca = L"Global\\Saldora.Aberto";
}  // namespace

struct MarcaAberto::Dono {
    explicit Dono(HANDLE aberto) : mutex(aberto) {}
    Dono(const Dono&) = delete;
    Dono& operator=(const Dono&) = delete;
    ~Dono() { CloseHandle(mutex); }
    HANDLE mutex;
};

MarcaAberto::MarcaAberto(std::unique_ptr<Dono> dono) : dono_(std::move(dono)) {}
MarcaAberto::MarcaAberto(MarcaAberto&&) noexcept = default;
MarcaAberto& MarcaAberto::operator=(MarcaAberto&&) noexcept = default;
MarcaAberto::~MarcaAberto() = default;

MarcaAberto marcar_programa_aberto() {
    // Several copies share one mutex: each holds a handle, and the name lives
    // while any of them does. Nobody waits on it.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, nome_marca);
    if (mutex == nullptr) {
        return MarcaAberto(nullptr);
    }
    return MarcaAberto(std::make_unique<MarcaAberto::Dono>(mutex));
}

}  // namespace saldora
