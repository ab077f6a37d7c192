// Windows only: the use count of the local server across processes. Every
// holder keeps a shared lock on uso.lock; starting and stopping happen under
// the exclusive lock on arranque.lock, and a holder that goes stops the
// server only when it can take uso.lock exclusively, i.e. when it was the
// last. The system drops a dead process' locks, so a program killed outright
// leaves the server to the next one that ends last.
#pragma once

#include <functional>
#include <optional>

#include "banco/local/banco_local.hpp"
#include "banco/local/cluster_local_windows.hpp"
#include "banco/local/sistema_local_windows.hpp"

namespace saldora::banco {

struct UsoBancoLocal::Estado {
    explicit Estado(const LugarBancoLocal& lugar_uso);
    // Gives the use up; the last one stops the server.
    ~Estado();

    LugarBancoLocal lugar;
    local::Cluster cluster;
    windows::Trava uso;
};

namespace local {

// Takes a use of the server of the cluster in `lugar`, and starts it unless
// it runs; `iniciou(porta)` is then told the port it listens on, and false
// from it gives the use up. Nothing (after a box) when the server did not
// start. Throws std::runtime_error when a lock file cannot be opened.
std::optional<UsoBancoLocal> tomar_uso(const LugarBancoLocal& lugar,
                                       const std::function<bool(int porta)>& iniciou);

}  // namespace local
}  // namespace saldora::banco
