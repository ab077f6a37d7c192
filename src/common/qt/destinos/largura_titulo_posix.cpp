// On Linux the window manager draws the title bar: the title in the
// desktop's title font as Qt knows it, and room for three buttons of the
// bar's height.
#include <QFontDatabase>
#include <QFontMetrics>

#include "common/qt/destinos/largura_titulo.hpp"

namespace saldora::qt {

int largura_para_titulo(const QString& titulo) {
    const QFontMetrics medida(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    const int botão = medida.height() + 16;
    return medida.horizontalAdvance(titulo) + 3 * botão + 16;
}

}  // namespace saldora::qt
