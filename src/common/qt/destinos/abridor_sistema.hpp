// The desktop program's opener behind the opening seam.
#pragma once

namespace saldora::qt {

// From now on saldora::abertura::abrir hands the path to the system's
// default program through QDesktopServices: the desktop's opener (xdg-open
// and the like) on Linux, the shell on Windows.
void instalar_abridor_sistema();

}  // namespace saldora::qt
