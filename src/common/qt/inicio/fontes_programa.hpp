// The program's own fonts. Linux has Roboto from the system; Windows does not,
// so the Windows programs ship the font files in a folder beside themselves.
#pragma once

namespace saldora::qt {

// Makes the fonts shipped with the program available to Qt; needs the
// QApplication. A no-op where the system provides them (Linux). Returns how
// many font files were loaded.
int carregar_fontes_programa();

}  // namespace saldora::qt
