// The set-up every window shares: appearance, fixed size, centred position,
// title and, for a sub-window, the input grab.
#pragma once

#include <functional>
#include <utility>

#include <QString>
#include <QWidget>

namespace saldora::qt {

enum class Modalidade {
    // The application's top-level window (login, main window).
    principal,
    // A sub-window that holds the input grab of the whole application while
    // it lives.
    modal,
};

// Creates a widget owned by its Qt parent `mae` (which deletes it) and names
// it, so that tests find it with findChild.
template <class W, class... Args>
W* criar_filho(QWidget* mae, const char* nome, Args&&... args) {
    W* filho = new W(std::forward<Args>(args)..., mae);
    filho->setObjectName(QString::fromUtf8(nome));
    return filho;
}

// Creates a sub-window of `mae` (or parentless when null) that deletes
// itself when closed. It is still empty and hidden.
template <class W, class... Args>
W* criar_subjanela(QWidget* mae, const char* nome, Args&&... args) {
    W* janela = new W(std::forward<Args>(args)...);
    janela->setParent(mae, Qt::Window);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->setObjectName(QString::fromUtf8(nome));
    return janela;
}

// Sets, in this order, the appearance, the fixed size `largura` × `altura`
// (no resizing either way), the position centred on the primary screen, the
// title and, for Modalidade::modal, application modality, so that the window
// takes the input grab once shown. Call it before creating the widgets.
void configurar_janela(QWidget& janela, int largura, int altura, const QString& titulo,
                       Modalidade modalidade);

// From now on Escape pressed in `janela` or any of its widgets runs `fechar`,
// the action of the window's close or cancel button. A box or dialog open
// over the window takes its own Escape.
void fechar_com_escape(QWidget& janela, std::function<void()> fechar);

}  // namespace saldora::qt
