// Installs Qt's Brazilian Portuguese translation.
#include "common/qt/traducao.hpp"

#include <memory>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace saldora::qt {

bool instalar_traducao_qt() {
    auto traducao = std::make_unique<QTranslator>();
    if (!traducao->load(QStringLiteral("qtbase_pt_BR"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    // The application owns it from here on, and so it lives exactly as long.
    traducao->setParent(QCoreApplication::instance());
    return QCoreApplication::installTranslator(traducao.release());
}

}  // namespace saldora::qt
