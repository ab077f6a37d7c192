// Opens the self-registration window over the login window.
#include "startup/cadastro_cli.hpp"

#include "common/qt/janela.hpp"
#include "startup/janela_cadastro.hpp"

namespace saldora::startup {

void cad_cli_conciliação() {
    // A window of its own with no owner: it deletes itself when closed, and
    // its input grab keeps the login window from going away meanwhile.
    auto* janela = qt::criar_subjanela<JanelaCadastro>(nullptr, "janela_cadastro");
    janela->construir();
    janela->show();
}

}  // namespace saldora::startup
