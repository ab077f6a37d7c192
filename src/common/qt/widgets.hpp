// Builders for the absolutely positioned widgets of the windows. Sizes the
// windows leave open take the defaults below.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QSize>
#include <QString>

namespace saldora::qt {

inline constexpr int altura_padrao = 28;  // entries, buttons, labels
inline constexpr int largura_botao_padrao = 140;
inline constexpr int largura_entrada_padrao = 140;

// A plain frame at (x, y) of `tamanho`, in the theme's frame colour.
QFrame* criar_frame(QWidget* mae, const char* nome, QPoint pos, QSize tamanho);

// A label as wide as its text and at least altura_padrao high, its text
// vertically centred.
QLabel* criar_rotulo(QWidget* mae, const char* nome, const QString& texto, QPoint pos);

// Resizes a label to its current text (after its text or font changed).
void ajustar_rotulo(QLabel& rotulo);

// A single-line entry, empty, with an optional placeholder hint.
QLineEdit* criar_entrada(QWidget* mae, const char* nome, QPoint pos,
                         QSize tamanho = {largura_entrada_padrao, altura_padrao},
                         const QString& dica = {});

// A push button; a "\n" in `texto` gives two lines. With the keyboard focus,
// Space, Return and Enter press it.
QPushButton* criar_botao(QWidget* mae, const char* nome, const QString& texto, QPoint pos,
                         QSize tamanho = {largura_botao_padrao, altura_padrao});

// A button that reads as a line of link text: blue text, transparent fill, no
// border, no change under the pointer, underlined while it has the keyboard
// focus; as large as its text. Return presses it as it does a push button.
QPushButton* criar_botao_link(QWidget* mae, const char* nome, const QString& texto, QPoint pos);

}  // namespace saldora::qt
