// The light appearance with the dark-blue colour theme.
#include "common/qt/aparencia.hpp"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace saldora::qt {
namespace {

// Light greys for the window and its frames, white rounded entries and
// dark-blue buttons with white text. Masked entries show "*" whatever the
// platform style would pick. `.QFrame` matches plain frames only, not the
// labels that derive from QFrame.
constexpr const char* folha = R"(
QWidget[janela_saldora="true"] { background-color: #ebebeb; color: #1a1a1a; }
.QFrame { background-color: #dbdbdb; border: 0; }
QLabel { background-color: transparent; color: #1a1a1a; }
QLineEdit {
    background-color: #ffffff;
    color: #1a1a1a;
    border: 0;
    border-radius: 6px;
    padding: 0 8px;
    selection-background-color: #1f538d;
    selection-color: #ffffff;
    lineedit-password-character: 42;
}
QLineEdit:disabled { color: #5c5c5c; }
QPushButton {
    background-color: #1f538d;
    color: #ffffff;
    border: 0;
    border-radius: 6px;
    padding: 0 6px;
}
QPushButton:focus { border: 2px solid #ffffff; }
QPushButton:hover { background-color: #14375e; }
QPushButton:pressed { background-color: #0f2a48; }
QPushButton:disabled { background-color: #8aa3bf; color: #e6e6e6; }
QMessageBox { background-color: #ebebeb; }
QMessageBox QPushButton { min-width: 80px; min-height: 28px; }
)";

}  // namespace

QFont fonte_roboto(int pixels) {
    QFont fonte(QStringLiteral("Roboto"));
    fonte.setPixelSize(pixels);
    return fonte;
}

const QString& folha_estilo() {
    static const QString texto = QString::fromUtf8(folha);
    return texto;
}

void aplicar_fonte_programa() {
    // A style sheet stops a window's font from reaching its widgets, so the
    // default font is the application's.
    QApplication::setFont(fonte_roboto(tamanho_fonte_padrao));
}

void aplicar_aparencia(QWidget& janela) {
    janela.setProperty("janela_saldora", true);
    janela.setStyleSheet(folha_estilo());
    aplicar_fonte_programa();
    // Style sheets do not reach the placeholder colour: a mid grey keeps the
    // hint apart from typed text.
    QPalette paleta = janela.palette();
    paleta.setColor(QPalette::PlaceholderText, QColor(0x8c, 0x8c, 0x8c));
    janela.setPalette(paleta);
}

}  // namespace saldora::qt
