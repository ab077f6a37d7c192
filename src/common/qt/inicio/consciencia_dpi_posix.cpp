// Linux: the desktop has no per-process DPI awareness to switch off.
#include "common/qt/inicio/consciencia_dpi.hpp"

namespace saldora::qt {

void desligar_consciencia_dpi() {}

}  // namespace saldora::qt
