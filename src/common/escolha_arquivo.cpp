// Routes file-chooser requests to the installed chooser.
#include "common/escolha_arquivo.hpp"

#include <utility>

namespace saldora::arquivo {
namespace {

// Keeps one chooser for the whole program, empty until definir_seletor swaps one in.
Seletor& seletor_atual() {
    static Seletor seletor;
    return seletor;
}

}  // namespace

Seletor definir_seletor(Seletor seletor) {
    return std::exchange(seletor_atual(), std::move(seletor));
}

std::string escolher_arquivo(const std::string& titulo, const std::string& filtro) {
    // A copy, so the running chooser survives a definir_seletor call made from within it.
    const Seletor seletor = seletor_atual();
    return seletor ? seletor(titulo, filtro) : std::string{};
}

}  // namespace saldora::arquivo
