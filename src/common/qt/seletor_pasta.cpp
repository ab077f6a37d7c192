// Folder chooser through QFileDialog.
#include "common/qt/seletor_pasta.hpp"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

#include "common/escolha_pasta.hpp"

namespace saldora::qt {
namespace {

std::string escolher(const std::string& inicio, const std::string& titulo) {
    const QString pasta = QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                                            QString::fromStdString(titulo),
                                                            QString::fromStdString(inicio));
    // Native separators are what the folder run takes as it stands.
    return QDir::toNativeSeparators(pasta).toStdString();
}

}  // namespace

void instalar_seletor_pasta() { pasta::definir_seletor(escolher); }

}  // namespace saldora::qt
