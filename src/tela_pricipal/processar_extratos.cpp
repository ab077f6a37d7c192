// Opens the statement processing window over the main window.
#include "common/qt/janela.hpp"
#include "tela_pricipal/janela_processo.hpp"
#include "tela_pricipal/tela_principal.hpp"

namespace saldora::tela_pricipal {

void TelaPrincipal::processar_extratos() {
    auto* janela = qt::criar_subjanela<JanelaProcesso>(janela_principal_.get(), "janela_processo");
    janela->construir();
    janela->show();
}

}  // namespace saldora::tela_pricipal
