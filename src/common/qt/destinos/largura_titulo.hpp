// How wide a window must be for its title bar to show its title whole: the
// title in the font the system draws title bars with, beside the bar's icon,
// buttons and edges. The platform files (largura_titulo_posix.cpp,
// _windows.cpp) measure it.
#pragma once

#include <QString>

namespace saldora::qt {

// The width, in the program's pixels, of the inside of a window (its frame
// aside) whose title is `titulo`, so that the title is not cut.
int largura_para_titulo(const QString& titulo);

}  // namespace saldora::qt
