// Windows: loads every .ttf in the "fontes" folder beside the executable, where
// the installer puts the Roboto files.
#include "common/qt/inicio/fontes_programa.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace saldora::qt {

int carregar_fontes_programa() {
    const QDir pasta(QCoreApplication::applicationDirPath() + QStringLiteral("/fontes"));
    int carregadas = 0;
    const QStringList arquivos =
        pasta.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
    for (const QString& arquivo : arquivos) {
        if (QFontDatabase::addApplicationFont(pasta.filePath(arquivo)) >= 0) {
            ++carregadas;
        }
    }
    return carregadas;
}

}  // namespace saldora::qt
