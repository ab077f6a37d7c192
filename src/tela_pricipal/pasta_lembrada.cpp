// The last folder chosen, in the per-user preferences file of Qt's own INI
// place (~/.config/Saldora/preferencias.ini, %APPDATA%\Saldora\...), apart
// from the connection settings.
#include "tela_pricipal/pasta_lembrada.hpp"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace saldora::tela_pricipal {

namespace {

const QString chave = QStringLiteral("ultima_pasta");

QSettings preferencias() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Saldora"),
                     QStringLiteral("preferencias"));
}

}  // namespace

std::string pasta_inicial() {
    const QString lembrada = preferencias().value(chave).toString();
    if (!lembrada.isEmpty() && QFileInfo(lembrada).isDir()) {
        return lembrada.toStdString();
    }
    QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documentos.isEmpty() || !QFileInfo(documentos).isDir()) {
        documentos = QDir::homePath();
    }
    return QDir::toNativeSeparators(documentos).toStdString();
}

void lembrar_pasta(const std::string& pasta) {
    QSettings p = preferencias();
    p.setValue(chave, QString::fromStdString(pasta));
    p.sync();
}

}  // namespace saldora::tela_pricipal
