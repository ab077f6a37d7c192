// Routes folder-chooser requests to the installed chooser.
#include "common/escolha_pasta.hpp"

#include <utility>

namespace saldora::pasta {
namespace {

// Keeps the process's one chooser, empty until definir_seletor swaps one in. RespostasFila
// installs a lambda that works on its own queues and puts the former chooser back when destroyed.
Seletor& seletor_atual() {
    static Seletor seletor;
    return seletor;
}

}  // namespace

Seletor definir_seletor(Seletor seletor) {
    return std::exchange(seletor_atual(), std::move(seletor));
}

std::string escolher_pasta(const std::string& início, const std::string& titulo) {
    Seletor seletor = seletor_atual();
    return seletor ? seletor(início, titulo) : std::string{};
}

RespostasFila::RespostasFila() {
    anterior_ = definir_seletor([this](const std::string& início, const std::string& titulo) {
        pedidos_.push_back({início, titulo});
        // The request is already recorded here, so one that finds no answer left still appears in
        // pedidos().
        if (respostas_.empty()) {
            return std::string{};
        }
        std::string resposta = std::move(respostas_.front());
        respostas_.pop_front();
        return resposta;
    });
}

RespostasFila::~RespostasFila() { definir_seletor(std::move(anterior_)); }

}  // namespace saldora::pasta
