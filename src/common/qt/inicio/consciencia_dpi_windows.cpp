// Windows: the platform plugin told to make the process DPI-unaware (its
// default is per-monitor awareness, which would leave the windows small at
// 150 % scaling while the system's dialogs grow).
#include <QByteArray>
#include <QtGlobal>

#include "common/qt/inicio/consciencia_dpi.hpp"

namespace saldora::qt {

void desligar_consciencia_dpi() {
    // A platform chosen by whoever started the program (the tests' offscreen
    // one) is left as it is.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("windows:dpiawareness=0"));
    }
}

}  // namespace saldora::qt
