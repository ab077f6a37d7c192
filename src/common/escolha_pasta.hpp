// The folder chooser as a seam: the windows ask for a folder through it; the
// desktop program installs the modal Qt dialog, tests queue answers.
#pragma once

#include <deque>
#include <functional>
#include <string>

namespace saldora::pasta {

// Opens a modal folder chooser at `início` with title `titulo` and returns
// the chosen folder's path, or an empty text when the user cancels.
using Seletor = std::function<std::string(const std::string& início, const std::string& titulo)>;

// Installs the chooser and returns the previous one.
Seletor definir_seletor(Seletor seletor);

// Asks the installed chooser; with none installed, answers "cancelled".
std::string escolher_pasta(const std::string& início, const std::string& titulo);

// Answers the chooser from a queue while it lives (an empty queue answers
// "cancelled"), and records each request.
class RespostasFila {
public:
    struct Pedido {
        std::string início;
        std::string titulo;
    };

    RespostasFila();
    ~RespostasFila();
    RespostasFila(const RespostasFila&) = delete;
    RespostasFila& operator=(const RespostasFila&) = delete;

    void responder(std::string caminho) { respostas_.push_back(std::move(caminho)); }
    const std::deque<Pedido>& pedidos() const { return pedidos_; }

private:
    std::deque<std::string> respostas_;
    std::deque<Pedido> pedidos_;
    Seletor anterior_;
};

}  // namespace saldora::pasta
