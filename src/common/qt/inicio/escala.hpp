// Switches off Qt's automatic scaling for screen resolution.
#pragma once

namespace saldora::qt {

// Must run before the QApplication exists. Turns high-DPI scaling off and
// pins the font resolution at 96 DPI, so that every size is screen pixels
// even when the desktop reports a high font DPI; on Windows the process is
// DPI-unaware as well. A scale factor that the
// user set explicitly (QT_SCALE_FACTOR) is left alone.
void desligar_escala_automatica();

}  // namespace saldora::qt
