// The use count of the local server; see uso_local_windows.hpp.
#include "banco/local/uso_local_windows.hpp"

#include <exception>
#include <memory>

namespace saldora::banco {

// Joins and leaves the server's use count through two locks taken in opposite orders: tomar_uso
// holds uso before it waits for arranque, while ~Estado holds arranque and only tries uso, so
// neither blocks the other for good.
UsoBancoLocal::Estado::Estado(const LugarBancoLocal& lugar_uso)
    : lugar(lugar_uso), cluster(lugar_uso), uso(lugar_uso.base / L"uso.lock") {}

UsoBancoLocal::Estado::~Estado() {
    try {
        windows::Trava arranque(lugar.base / L"arranque.lock");
        arranque.travar(true);
        uso.soltar();
        if (uso.tentar_exclusiva()) {
            // uso stays exclusive until the server is down, so a newcomer's shared lock in
            // tomar_uso waits and then finds it stopped.
            cluster.parar();
            uso.soltar();
        }
    } catch (const std::exception&) {
        // The lock file is gone: the server is left to the next holder.
    }
}

UsoBancoLocal::UsoBancoLocal(std::unique_ptr<Estado> estado) : estado_(std::move(estado)) {}
UsoBancoLocal::UsoBancoLocal(UsoBancoLocal&&) noexcept = default;
UsoBancoLocal& UsoBancoLocal::operator=(UsoBancoLocal&&) noexcept = default;
UsoBancoLocal::~UsoBancoLocal() = default;

namespace local {

std::optional<UsoBancoLocal> tomar_uso(const LugarBancoLocal& lugar,
                                       const std::function<bool(int porta)>& iniciou) {
    auto estado = std::make_unique<UsoBancoLocal::Estado>(lugar);
    estado->uso.travar(false);
    windows::Trava arranque(lugar.base / L"arranque.lock");
    arranque.travar(true);
    if (!estado->cluster.rodando()) {
        const std::optional<int> porta = estado->cluster.iniciar();
        if (!porta || !iniciou(*porta)) {
            // Locals die in reverse order: arranque is released first, so ~Estado can take it
            // again without waiting on this call.
            return std::nullopt;
        }
    }
    arranque.soltar();
    return UsoBancoLocal(std::move(estado));
}

}  // namespace local
}  // namespace saldora::banco
