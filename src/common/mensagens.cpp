// Routes the message-box calls to the installed destination.
#include "common/mensagens.hpp"

#include <utility>

namespace saldora::mensagens {
namespace {

// Sends every message to one process-wide destination. aviso, erro and informacao differ in the
// Tipo they hand to mostrar, and only informacao passes actions.
Destino& destino_atual() {
    static Destino destino;
    return destino;
}

void mostrar(Tipo tipo, std::string_view titulo, std::string_view texto, std::string_view detalhes,
             std::vector<Acao> acoes = {}) {
    // Copy first: the destination may replace itself while it runs.
    Destino destino = destino_atual();
    if (destino) {
        // The views become owned strings, so a destination may keep a copy of the Mensagem after
        // the caller's text is gone.
        destino(Mensagem{tipo, std::string(titulo), std::string(texto), std::string(detalhes),
                         std::move(acoes)});
    }
}

}  // namespace

Destino definir_destino(Destino destino) {
    return std::exchange(destino_atual(), std::move(destino));
}

void aviso(std::string_view titulo, std::string_view texto, std::string_view detalhes) {
    mostrar(Tipo::aviso, titulo, texto, detalhes);
}

void erro(std::string_view titulo, std::string_view texto, std::string_view detalhes) {
    mostrar(Tipo::erro, titulo, texto, detalhes);
}

void informacao(std::string_view titulo, std::string_view texto, std::string_view detalhes,
                std::vector<Acao> acoes) {
    mostrar(Tipo::informacao, titulo, texto, detalhes, std::move(acoes));
}

std::string_view nome_tipo(Tipo tipo) {
    switch (tipo) {
        case Tipo::aviso:
            return "aviso";
        case Tipo::erro:
            return "erro";
        case Tipo::informacao:
            return "informacao";
    }
    return "?";
}

Gravador::Gravador(std::function<void(const Mensagem&)> reacao) : reacao_(std::move(reacao)) {
    anterior_ = definir_destino([this](const Mensagem& m) {
        // Stored before the reaction runs, so reacao_ already finds the message in mensagens(). It
        // receives m, not the stored element, which a nested message or limpar() could invalidate.
        mensagens_.push_back(m);
        if (reacao_) {
            reacao_(m);
        }
    });
}

// Nested recorders must end in reverse order of creation: if the outer one went first, the inner
// would reinstall a lambda that points to a destroyed object.
Gravador::~Gravador() { definir_destino(std::move(anterior_)); }

}  // namespace saldora::mensagens
