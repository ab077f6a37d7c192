// File chooser through QFileDialog.
#include "common/qt/destinos/seletor_arquivo.hpp"

#include <QDir>
#include <QFileDialog>

#include "common/escolha_arquivo.hpp"

namespace saldora::qt {
namespace {

// Builds a fresh dialog on each call, starting in the home folder, and blocks in exec() until the
// user decides; instalar_seletor_arquivo hands this function to the seam.
std::string escolher(const std::string& titulo, const std::string& filtro) {
    // Without a parent the dialog inherits no window's style sheet.
    QFileDialog dialogo(nullptr, QString::fromStdString(titulo), QDir::homePath(),
                        QString::fromStdString(filtro));
    dialogo.setObjectName(QStringLiteral("seletor_arquivo"));
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setWindowModality(Qt::ApplicationModal);
    // The emptiness test keeps constFirst() off an empty list, so accepting with nothing selected
    // reads like a cancel.
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) {
        return {};
    }
    return QDir::toNativeSeparators(dialogo.selectedFiles().constFirst()).toStdString();
}

}  // namespace

void instalar_seletor_arquivo() { arquivo::definir_seletor(escolher); }

}  // namespace saldora::qt
