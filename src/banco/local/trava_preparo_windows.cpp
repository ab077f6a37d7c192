// The preparation lock on Windows: LockFileEx on a file of the user's
// profile, which conflicts between any two handles of it, also in one
// process.
#include <stdexcept>

#include "banco/local/sistema_local_windows.hpp"
#include "banco/local/trava_preparo.hpp"

namespace saldora::banco {

struct TravaPreparo::Arquivo {
    windows::Trava trava;
};

TravaPreparo::TravaPreparo(const std::filesystem::path& pasta) {
    std::error_code falha;
    std::filesystem::create_directories(pasta, falha);
    arquivo_ = std::make_unique<Arquivo>(Arquivo{windows::Trava(pasta / L"preparo.lock")});
}

TravaPreparo::~TravaPreparo() = default;
TravaPreparo::TravaPreparo(TravaPreparo&&) noexcept = default;
TravaPreparo& TravaPreparo::operator=(TravaPreparo&&) noexcept = default;

bool TravaPreparo::tentar() { return arquivo_->trava.tentar_exclusiva(); }

}  // namespace saldora::banco
