// Installs Qt's Brazilian Portuguese translation and the program's complement.
#include "common/qt/inicio/traducao.hpp"

#include <memory>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace saldora::qt {
namespace {

bool instalar(const QString& nome, const QString& pasta) {
    auto traducao = std::make_unique<QTranslator>();
    if (!traducao->load(nome, pasta)) {
        return false;
    }
    // The application owns it from here on, and so it lives exactly as long.
    traducao->setParent(QCoreApplication::instance());
    return QCoreApplication::installTranslator(traducao.release());
}

}  // namespace

bool instalar_traducao_qt() {
    // Dates and numbers that Qt formats with the default locale; the
    // workbook's month name has a rule of its own and does not use it.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const bool do_qt = instalar(QStringLiteral("qtbase_pt_BR"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Installed last, so searched first.
    const bool complemento =
        instalar(QStringLiteral("saldora_qt_pt_BR"), QCoreApplication::applicationDirPath());
    return do_qt && complemento;
}

}  // namespace saldora::qt
