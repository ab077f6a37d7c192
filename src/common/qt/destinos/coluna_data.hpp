// The folder chooser's "Data de modificação" column: Qt's file model writes
// it in the process's locale, so the chooser shows it again in Qt's default
// locale (Brazilian Portuguese) and wide enough to read.
#pragma once

#include <QStyledItemDelegate>

class QFileDialog;

namespace saldora::qt {

// Draws a file model's modification time in the default locale's short form
// ("18/12/2026 20:07").
class DelegadoData final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // What the view draws for `indice`: the option's text is the date.
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override;
};

// On a widget-based QFileDialog: the detail view's date column drawn by
// DelegadoData and at least as wide as its title and a date. Does nothing on
// a system dialog.
void ajustar_coluna_data(QFileDialog& dialogo);

// Once the dialog is laid out: narrows the name column (never below its
// title) so that every column, the date's last, fits the detail view
// without scrolling sideways.
void encaixar_colunas(QFileDialog& dialogo);

}  // namespace saldora::qt
