// The preparation lock on POSIX: flock on a file of the user's own, which
// conflicts between any two open descriptions of it, also in one process.
#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "banco/local/trava_preparo.hpp"
#include "common/sistema/descritor_posix.hpp"

namespace saldora::banco {

struct TravaPreparo::Arquivo {
    processo::Descritor fd;
};

TravaPreparo::TravaPreparo(const std::filesystem::path& pasta) {
    std::error_code falha;
    std::filesystem::create_directories(pasta, falha);
    const std::filesystem::path arquivo = pasta / "preparo.lock";
    processo::Descritor fd(
        ::open(arquivo.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
    if (!fd) {
        throw std::runtime_error("não foi possível abrir " + arquivo.string() + ": " +
                                 std::strerror(errno));
    }
    arquivo_ = std::make_unique<Arquivo>(Arquivo{std::move(fd)});
}

TravaPreparo::~TravaPreparo() = default;
TravaPreparo::TravaPreparo(TravaPreparo&&) noexcept = default;
TravaPreparo& TravaPreparo::operator=(TravaPreparo&&) noexcept = default;

bool TravaPreparo::tentar() { return ::flock(arquivo_->fd.get(), LOCK_EX | LOCK_NB) == 0; }

}  // namespace saldora::banco
