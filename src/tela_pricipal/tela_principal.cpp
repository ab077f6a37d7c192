// The main window, one column of three buttons, and the two windows it opens
// over itself.
#include "tela_pricipal/tela_principal.hpp"

#include <memory>

#include <QPushButton>

#include "common/qt/janela.hpp"
#include "common/qt/widgets.hpp"
#include "tela_pricipal/janela_minha_conta.hpp"
#include "tela_pricipal/janela_processo.hpp"

namespace saldora::tela_pricipal {

TelaPrincipal::TelaPrincipal(int id_conta) : id_user(id_conta) { tela_principal(); }

TelaPrincipal::~TelaPrincipal() = default;

void TelaPrincipal::tela_principal() {
    janela_principal_ = std::make_unique<QWidget>();
    QWidget* janela = janela_principal_.get();
    janela->setObjectName(QStringLiteral("janela_principal"));
    janela->setProperty("id_user", id_user);
    qt::configurar_janela(*janela, 250, 240, QStringLiteral("Saldora"), qt::Modalidade::principal);

    // The frame is larger than the window: its right and bottom edges lie
    // outside and are never seen.
    auto* frame_principal = qt::criar_frame(janela, "frame_principal", {0, 0}, {300, 280});

    auto* botao_processar =
        qt::criar_botao(frame_principal, "botao_processar",
                        QStringLiteral("Processar extratos\nbancarios"), {50, 25}, {150, 50});
    QObject::connect(botao_processar, &QPushButton::clicked, janela,
                     [this] { processar_extratos(); });

    auto* botao_minha_conta = qt::criar_botao(
        frame_principal, "botao_minha_conta",
        QStringLiteral("Alterar dados de\n acesso ao sistema"), {50, 95}, {150, 50});
    QObject::connect(botao_minha_conta, &QPushButton::clicked, janela,
                     [this] { minha_conta(id_user); });

    // Closing hides the window; with no window of the program left visible
    // the event loop ends, and the window is deleted with this object.
    auto* botao_sair = qt::criar_botao(frame_principal, "botao_sair",
                                       QStringLiteral("Sair do sistema"), {50, 165}, {150, 50});
    QObject::connect(botao_sair, &QPushButton::clicked, janela, [janela] { janela->close(); });

    janela->show();
}

void TelaPrincipal::processar_extratos() {
    auto* janela = qt::criar_subjanela<JanelaProcesso>(janela_principal_.get(), "janela_processo");
    janela->construir();
    janela->show();
}

void TelaPrincipal::minha_conta(int id_conta) {
    // Held here until it is complete: a window whose account could not be
    // read is discarded unseen.
    std::unique_ptr<JanelaMinhaConta> janela(qt::criar_subjanela<JanelaMinhaConta>(
        janela_principal_.get(), "janela_minha_conta", id_conta));
    if (!janela->construir()) {
        return;
    }
    // From here on the main window owns it, and it deletes itself when
    // closed.
    janela.release()->show();
}

}  // namespace saldora::tela_pricipal
