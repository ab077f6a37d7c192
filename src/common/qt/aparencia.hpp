// The program's one look: a light appearance with a dark-blue colour theme,
// applied to every window as a style sheet and a default font.
#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace saldora::qt {

// Pixel sizes (never points): with scaling off, every size is screen pixels.
inline constexpr int tamanho_fonte_padrao = 13;

// The family named by the windows ("Roboto") at `pixels` high.
QFont fonte_roboto(int pixels);

// The style sheet of the light appearance with the dark-blue theme.
const QString& folha_estilo();

// Makes the program's font the application's default, for the windows and
// for every message box, also one shown before any window exists.
void aplicar_fonte_programa();

// Sets the appearance on a window that has no widgets yet: its style sheet,
// its palette, and the application's default font.
void aplicar_aparencia(QWidget& janela);

}  // namespace saldora::qt
