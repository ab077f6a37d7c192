// The local database on Linux: the launcher banco-local creates, starts and
// stops it around the program, which keeps none of its own.
#include "banco/local/banco_local.hpp"

namespace saldora::banco {

struct UsoBancoLocal::Estado {};

UsoBancoLocal::UsoBancoLocal(std::unique_ptr<Estado> estado) : estado_(std::move(estado)) {}
UsoBancoLocal::UsoBancoLocal(UsoBancoLocal&&) noexcept = default;
UsoBancoLocal& UsoBancoLocal::operator=(UsoBancoLocal&&) noexcept = default;
UsoBancoLocal::~UsoBancoLocal() = default;

std::optional<LugarBancoLocal> lugar_banco_local_padrao() { return std::nullopt; }

bool perguntar_banco_na_primeira_partida() { return false; }

std::optional<UsoBancoLocal> usar_banco_local(const LugarBancoLocal&) {
    return UsoBancoLocal(nullptr);
}

}  // namespace saldora::banco
