// The lock of a start's preparation: the first start's choice of database
// and the local database made ready (made, or its server started). Every
// start of the program takes it before it looks for the settings file and
// keeps it until its database is ready, so that a start beside another one
// waits for that one's preparation and then finds its settings, never asking
// again. It is a file lock (trava_preparo_posix.cpp, trava_preparo_windows.cpp),
// which the system drops when its process dies.
#pragma once

#include <filesystem>
#include <memory>

namespace saldora::banco {

class TravaPreparo {
public:
    // Opens (creating) the lock file in `pasta`, the settings file's folder,
    // which is made when missing; throws std::runtime_error, naming the file,
    // when it cannot.
    explicit TravaPreparo(const std::filesystem::path& pasta);
    ~TravaPreparo();
    TravaPreparo(TravaPreparo&&) noexcept;
    TravaPreparo& operator=(TravaPreparo&&) noexcept;

    // Takes the lock unless another holder, in any process, has it; true
    // when this one holds it (then until it is destroyed).
    bool tentar();

    struct Arquivo;

private:
    std::unique_ptr<Arquivo> arquivo_;
};

}  // namespace saldora::banco
