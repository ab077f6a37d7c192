// Opens the account data window over the main window.
#include <memory>

#include "common/qt/janela.hpp"
#include "tela_pricipal/janela_minha_conta.hpp"
#include "tela_pricipal/tela_principal.hpp"

namespace saldora::tela_pricipal {

void TelaPrincipal::minha_conta(int id_user) {
    // Held here until it is complete: a window whose account could not be
    // read is discarded unseen.
    std::unique_ptr<JanelaMinhaConta> janela(qt::criar_subjanela<JanelaMinhaConta>(
        janela_principal_.get(), "janela_minha_conta", id_user));
    if (!janela->construir()) {
        return;
    }
    // From here on the main window owns it, and it deletes itself when
    // closed.
    janela.release()->show();
}

}  // namespace saldora::tela_pricipal
