// The mark that Saldora is open, held from the start of a program to its end,
// so that the installer and the uninstaller can tell and ask for it to be
// closed before they change its folder. On Windows a named mutex in the
// global namespace (every session sees it; the system drops it when the
// process ends, however it ends); on POSIX nothing.
#pragma once

#include <memory>

namespace saldora {

class MarcaAberto {
public:
    struct Dono;
    explicit MarcaAberto(std::unique_ptr<Dono> dono);
    MarcaAberto(MarcaAberto&&) noexcept;
    MarcaAberto& operator=(MarcaAberto&&) noexcept;
    ~MarcaAberto();

private:
    std::unique_ptr<Dono> dono_;
};

// Marks the program open until the returned mark is destroyed. A mark that
// cannot be made (no rights on the namespace) is empty: the program runs on.
MarcaAberto marcar_programa_aberto();

}  // namespace saldora
