// Message boxes shown as modal QMessageBox.
#include "common/qt/destinos/caixas_mensagem.hpp"

#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include "common/mensagens.hpp"
#include "common/qt/aparencia.hpp"
#include "common/qt/destinos/largura_titulo.hpp"

namespace saldora::qt {
namespace {

QMessageBox::Icon icone(mensagens::Tipo tipo) {
    switch (tipo) {
        case mensagens::Tipo::aviso:
            return QMessageBox::Warning;
        case mensagens::Tipo::erro:
            return QMessageBox::Critical;
        case mensagens::Tipo::informacao:
            return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// Qt sizes a box by its text and buttons, and the title bar only roughly:
// a short text would cut its title. A row as wide as the title needs, less
// the box's margins, keeps the box at least that wide.
void alargar_para_o_titulo(QMessageBox& caixa) {
    auto* grade = qobject_cast<QGridLayout*>(caixa.layout());
    if (grade == nullptr) {
        return;
    }
    const QMargins margens = grade->contentsMargins();
    const int largura = largura_para_titulo(caixa.windowTitle()) - margens.left() - margens.right();
    grade->addItem(
        std::make_unique<QSpacerItem>(largura, 0, QSizePolicy::Fixed, QSizePolicy::Fixed).release(),
        grade->rowCount(), 0, 1, grade->columnCount());
}

void mostrar(const mensagens::Mensagem& mensagem) {
    // Over the window in front (a modal sub-window, if one is open), and
    // modal for the whole application while it is open.
    QMessageBox caixa(icone(mensagem.tipo), QString::fromStdString(mensagem.titulo),
                      QString::fromStdString(mensagem.texto), QMessageBox::Ok,
                      QApplication::activeWindow());
    caixa.setWindowModality(Qt::ApplicationModal);
    caixa.setTextFormat(Qt::PlainText);
    // Details come with a button that shows them; without any, no button.
    if (!mensagem.detalhes.empty()) {
        caixa.setDetailedText(QString::fromStdString(mensagem.detalhes));
    }
    // The message's own buttons, named by their place. Each runs its action
    // with the box still open: its click no longer reaches the box, which
    // would close on it.
    int botoes_acao = 0;
    for (const mensagens::Acao& acao : mensagem.acoes) {
        QPushButton* botao =
            caixa.addButton(QString::fromStdString(acao.texto), QMessageBox::ActionRole);
        botao->setObjectName(QStringLiteral("botao_acao_%1").arg(++botoes_acao));
        QObject::disconnect(botao, &QAbstractButton::clicked, nullptr, nullptr);
        QObject::connect(botao, &QAbstractButton::clicked, &caixa, [executar = acao.executar] {
            if (executar) {
                executar();
            }
        });
    }
    // Escape is OK's, also beside the action buttons (Qt would find none).
    caixa.setEscapeButton(QMessageBox::Ok);
    caixa.setStyleSheet(folha_estilo());
    // The theme's buttons carry text only. Return presses OK, never the
    // details button, whichever has the focus.
    for (QAbstractButton* botao : caixa.buttons()) {
        botao->setIcon(QIcon());
        if (auto* empurrar = qobject_cast<QPushButton*>(botao)) {
            empurrar->setAutoDefault(false);
        }
    }
    caixa.setDefaultButton(QMessageBox::Ok);
    alargar_para_o_titulo(caixa);
    caixa.exec();
}

}  // namespace

void instalar_caixas_mensagem() {
    aplicar_fonte_programa();
    mensagens::definir_destino(mostrar);
}

}  // namespace saldora::qt
