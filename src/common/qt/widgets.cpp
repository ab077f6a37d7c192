// Widget builders shared by the windows.
#include "common/qt/widgets.hpp"

#include <algorithm>

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/qt/janela.hpp"

namespace saldora::qt {

namespace {

// A push button that Return or Enter presses while it has the keyboard
// focus, as Space does. It is never a default button: Return in an entry of
// its window does not reach it.
class Botao : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* evento) override {
        if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) &&
            evento->modifiers() == Qt::NoModifier) {
            click();
            return;
        }
        QPushButton::keyPressEvent(evento);
    }
};

}  // namespace

QFrame* criar_frame(QWidget* mae, const char* nome, QPoint pos, QSize tamanho) {
    auto* frame = criar_filho<QFrame>(mae, nome);
    frame->setGeometry(QRect(pos, tamanho));
    return frame;
}

QLabel* criar_rotulo(QWidget* mae, const char* nome, const QString& texto, QPoint pos) {
    auto* rotulo = criar_filho<QLabel>(mae, nome, texto);
    rotulo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rotulo->move(pos);
    ajustar_rotulo(*rotulo);
    return rotulo;
}

void ajustar_rotulo(QLabel& rotulo) {
    rotulo.ensurePolished();
    const QSize texto = rotulo.sizeHint();
    rotulo.resize(texto.width(), std::max(texto.height(), altura_padrao));
}

QLineEdit* criar_entrada(QWidget* mae, const char* nome, QPoint pos, QSize tamanho,
                         const QString& dica) {
    auto* entrada = criar_filho<QLineEdit>(mae, nome);
    entrada->setGeometry(QRect(pos, tamanho));
    entrada->setPlaceholderText(dica);
    return entrada;
}

QPushButton* criar_botao(QWidget* mae, const char* nome, const QString& texto, QPoint pos,
                         QSize tamanho) {
    QPushButton* botao = criar_filho<Botao>(mae, nome, texto);
    botao->setGeometry(QRect(pos, tamanho));
    // Windows are plain widgets, but a button must never become a default
    // button that Return in an entry would press.
    botao->setAutoDefault(false);
    botao->setCursor(Qt::PointingHandCursor);
    return botao;
}

QPushButton* criar_botao_link(QWidget* mae, const char* nome, const QString& texto, QPoint pos) {
    QPushButton* botao = criar_filho<Botao>(mae, nome, texto);
    botao->setAutoDefault(false);
    botao->setFlat(true);
    botao->setCursor(Qt::PointingHandCursor);
    botao->setStyleSheet(
        QStringLiteral("QPushButton, QPushButton:hover, QPushButton:pressed {"
                       " color: blue; background-color: transparent; border: 0; padding: 0 2px; }"
                       "QPushButton:focus { text-decoration: underline; }"));
    botao->move(pos);
    botao->ensurePolished();
    botao->resize(botao->sizeHint().width(), altura_padrao);
    return botao;
}

}  // namespace saldora::qt
