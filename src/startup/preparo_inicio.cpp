// The preparation before the login; see preparo_inicio.hpp.
#include "startup/preparo_inicio.hpp"

#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <thread>

#include "banco/local/trava_preparo.hpp"
#include "common/mensagens.hpp"
#include "startup/janela_preparo.hpp"
#include "startup/janela_primeira_partida.hpp"

namespace saldora::startup {
namespace {

// How often a waiting start looks whether the lock is free.
constexpr std::chrono::milliseconds intervalo_trava{100};

// The lock, once this start holds it; nothing (after a box, or when the
// user closed the preparing window while waiting for it) otherwise.
std::optional<banco::TravaPreparo> tomar_trava(const std::filesystem::path& pasta, Preparo& fim) {
    std::optional<banco::TravaPreparo> trava;
    try {
        trava.emplace(pasta);
    } catch (const std::exception& e) {
        mensagens::aviso("Aviso do sistema",
                         std::string("O Saldora não pôde preparar o banco de dados: ") + e.what());
        fim = Preparo::falhou;
        return std::nullopt;
    }
    if (trava->tentar()) {
        return trava;
    }
    bool tomada = false;
    preparar([&](std::stop_token parar) {
        while (!(tomada = trava->tentar()) && !parar.stop_requested()) {
            std::this_thread::sleep_for(intervalo_trava);
        }
    });
    if (!tomada) {
        fim = Preparo::desistiu;
        return std::nullopt;
    }
    return trava;
}

}  // namespace

Preparo preparar_inicio(const std::filesystem::path& ini, bool perguntar,
                        const std::function<bool()>& preparar_local) {
    if (!perguntar && !preparar_local) {
        return Preparo::pronto;
    }
    Preparo fim = Preparo::pronto;
    const auto trava = tomar_trava(ini.parent_path(), fim);
    if (!trava) {
        return fim;
    }
    if (perguntar && !std::filesystem::exists(ini) &&
        !escolher_banco(ini, static_cast<bool>(preparar_local))) {
        return Preparo::desistiu;
    }
    if (preparar_local) {
        bool pronto = false;
        preparar([&](std::stop_token) { pronto = preparar_local(); });
        if (!pronto) {
            return Preparo::falhou;
        }
    }
    return Preparo::pronto;
}

}  // namespace saldora::startup
