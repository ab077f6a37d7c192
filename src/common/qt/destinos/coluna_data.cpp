// The chooser's date column in the default locale.
#include "common/qt/destinos/coluna_data.hpp"

#include <algorithm>

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QTreeView>

namespace saldora::qt {
namespace {

// The file model's columns: name, size, type, date.
constexpr int coluna_nome = 0;
constexpr int coluna_data = 3;

QString data_curta(const QDateTime& data) { return QLocale().toString(data, QLocale::ShortFormat); }

}  // namespace

void DelegadoData::initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const {
    QStyledItemDelegate::initStyleOption(opcao, indice);
    if (const auto* modelo = qobject_cast<const QFileSystemModel*>(indice.model())) {
        const QDateTime data = modelo->lastModified(indice);
        opcao->text = data.isValid() ? data_curta(data) : QString();
    }
}

void ajustar_coluna_data(QFileDialog& dialogo) {
    auto* arvore = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!arvore) {
        return;
    }
    arvore->setItemDelegateForColumn(coluna_data, new DelegadoData(arvore));
    // The rows arrive later, from the model's own thread: the width comes
    // from a date with two-digit day, month, hour and minute, measured as the
    // view's items are.
    QStyleOptionViewItem amostra;
    amostra.initFrom(arvore);
    amostra.features = QStyleOptionViewItem::HasDisplay;
    amostra.text = data_curta(QDateTime(QDate(2000, 12, 28), QTime(20, 58)));
    const int largura_data =
        arvore->style()
            ->sizeFromContents(QStyle::CT_ItemViewItem, &amostra, QSize(), arvore)
            .width();
    QHeaderView* cabecalho = arvore->header();
    const int largura = std::max({cabecalho->sectionSize(coluna_data),
                                  cabecalho->sectionSizeHint(coluna_data), largura_data});
    cabecalho->resizeSection(coluna_data, largura);
}

void encaixar_colunas(QFileDialog& dialogo) {
    auto* arvore = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!arvore) {
        return;
    }
    // The rows may not be there yet: room is kept for the vertical scroll
    // bar they bring.
    const int disponivel = arvore->width() - 2 * arvore->frameWidth() -
                           arvore->verticalScrollBar()->sizeHint().width();
    QHeaderView* cabecalho = arvore->header();
    const int excesso = cabecalho->length() - disponivel;
    if (excesso > 0) {
        const int nome = std::max(cabecalho->sectionSize(coluna_nome) - excesso,
                                  cabecalho->sectionSizeHint(coluna_nome));
        cabecalho->resizeSection(coluna_nome, nome);
    }
}

}  // namespace saldora::qt
