// Folder chooser through QFileDialog.
#include "common/qt/destinos/seletor_pasta.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QWindow>

#include "common/escolha_pasta.hpp"
#include "common/qt/destinos/coluna_data.hpp"

namespace saldora::qt {
namespace {

// Qt's folder dialog whose choice is always the text of "Pasta:".
class DialogoPasta final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // Qt takes the folders selected in the list ahead of the typed text, and
    // the list keeps the folder a shorter prefix of the typed path named
    // (".../p" on the way to ".../pasta_vazia") whenever the entry lacked the
    // keyboard focus while the rest was typed. With the selection cleared, Qt
    // takes the typed text, resolved and checked as usual.
    void accept() override {
        if (auto* lista = findChild<QAbstractItemView*>(QStringLiteral("listView"))) {
            lista->selectionModel()->clearSelection();
        }
        QFileDialog::accept();
    }

protected:
    void showEvent(QShowEvent* evento) override {
        QFileDialog::showEvent(evento);
        encaixar_colunas(*this);
    }
};

std::string escolher(const std::string& inicio, const std::string& titulo) {
    // Without a parent the dialog inherits no window's style sheet: it has
    // Qt's own look whichever window is active. It still stands over that
    // window, centred on it.
    DialogoPasta dialogo(nullptr, QString::fromStdString(titulo), QString::fromStdString(inicio));
    dialogo.setObjectName(QStringLiteral("seletor_pasta"));
    dialogo.setFileMode(QFileDialog::Directory);
    dialogo.setOption(QFileDialog::ShowDirsOnly);
    dialogo.setWindowModality(Qt::ApplicationModal);
    if (QWidget* ativa = QApplication::activeWindow()) {
        dialogo.winId();
        dialogo.windowHandle()->setTransientParent(ativa->windowHandle());
    }
    ajustar_coluna_data(dialogo);

    QString pasta;
    QObject::connect(&dialogo, &QFileDialog::fileSelected,
                     [&pasta](const QString& escolhida) { pasta = escolhida; });
    if (dialogo.exec() != QDialog::Accepted) {
        return {};
    }
    // Native separators are what the folder run takes as it stands.
    return QDir::toNativeSeparators(pasta).toStdString();
}

}  // namespace

void instalar_seletor_pasta() { pasta::definir_seletor(escolher); }

}  // namespace saldora::qt
