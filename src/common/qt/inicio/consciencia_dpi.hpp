// The toolkit's resolution (DPI) awareness, switched off where the system
// has one.
#pragma once

namespace saldora::qt {

// Must run before the QApplication exists. On Windows the process declares
// itself DPI-unaware, so that every size in the windows stays a number of the
// program's pixels and Windows enlarges the whole window at 125 %, 150 % and
// 200 %, as it does for every DPI-unaware program. A no-op on Linux.
void desligar_consciencia_dpi();

}  // namespace saldora::qt
