// The message boxes every module shows (warning, error, information), as a
// seam: calls go to one replaceable destination. The desktop program installs
// Qt message boxes, the batch command prints to stderr, tests record them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace saldora::mensagens {

enum class Tipo { aviso, erro, informacao };

// A button of the box's own beside OK: pressing it runs `executar` while the
// box stays open (a box that `executar` shows comes over it); only OK, or
// Escape, closes the box. Two actions compare equal by their text.
struct Acao {
    std::string texto;
    std::function<void()> executar;
    bool operator==(const Acao& outra) const { return texto == outra.texto; }
};

struct Mensagem {
    Tipo tipo;
    std::string titulo;
    std::string texto;
    // Shown on request below the text (a box's details); empty for none.
    std::string detalhes{};
    // Buttons beside OK, in order; none for a plain box.
    std::vector<Acao> acoes{};
    bool operator==(const Mensagem&) const = default;
};

// Shows one message and returns once the user has dismissed it.
using Destino = std::function<void(const Mensagem&)>;

// Installs the destination of every later message and returns the previous
// one. With no destination installed, messages are dropped.
Destino definir_destino(Destino destino);

void aviso(std::string_view titulo, std::string_view texto, std::string_view detalhes = {});
void erro(std::string_view titulo, std::string_view texto, std::string_view detalhes = {});
void informacao(std::string_view titulo, std::string_view texto, std::string_view detalhes = {},
                std::vector<Acao> acoes = {});

// Text of a message kind, for logs and test output ("aviso", "erro", ...).
std::string_view nome_tipo(Tipo tipo);

// Records every message while it lives, and optionally runs a reaction for
// each one (a test can inspect a window while "its box is open").
class Gravador {
public:
    explicit Gravador(std::function<void(const Mensagem&)> reacao = {});
    ~Gravador();
    Gravador(const Gravador&) = delete;
    Gravador& operator=(const Gravador&) = delete;

    const std::vector<Mensagem>& mensagens() const { return mensagens_; }
    void limpar() { mensagens_.clear(); }

private:
    std::vector<Mensagem> mensagens_;
    std::function<void(const Mensagem&)> reacao_;
    Destino anterior_;
};

}  // namespace saldora::mensagens
