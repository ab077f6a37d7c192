// Opening through QDesktopServices.
#include "common/qt/destinos/abridor_sistema.hpp"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "common/abertura.hpp"

namespace saldora::qt {

void instalar_abridor_sistema() {
    abertura::definir_abridor([](const std::string& caminho) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(caminho)));
    });
}

}  // namespace saldora::qt
