// Automatic resolution scaling and DPI awareness off, before the application
// object exists.
#include "common/qt/inicio/escala.hpp"

#include <QByteArray>
#include <QtGlobal>

#include "common/qt/inicio/consciencia_dpi.hpp"

namespace saldora::qt {

void desligar_escala_automatica() {
    // QT_ENABLE_HIGHDPI_SCALING=0 alone still lets a high font DPI of the
    // desktop enlarge the text, so the font DPI is pinned as well.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", QByteArray("0"));
    qputenv("QT_FONT_DPI", QByteArray("96"));
    desligar_consciencia_dpi();
}

}  // namespace saldora::qt
