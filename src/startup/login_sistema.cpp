// Start-up: database test, login window, then the main window.
#include "startup/login_sistema.hpp"

#include <memory>

#include <QApplication>

#include "common/mensagens.hpp"
#include "startup/janela_login.hpp"
#include "tela_pricipal/tela_principal.hpp"

namespace saldora::startup {

bool LoginSistema() {
    std::unique_ptr<tela_pricipal::TelaPrincipal> principal;
    auto janela = std::make_unique<JanelaLogin>();

    if (!janela->testar_conexao()) {
        mensagens::aviso("Aviso do sistema",
                         "Falha ao conectar no banco de dados, favor revisar os dados de conexão!");
        return false;
    }

    janela->construir([&](int id_user) {
        // The login window is deleted outside the handler of its own button,
        // before the main window exists; a second Return already queued finds
        // it gone and does nothing.
        QMetaObject::invokeMethod(
            qApp,
            [&, id_user] {
                if (!janela) {
                    return;
                }
                janela.reset();
                principal = std::make_unique<tela_pricipal::TelaPrincipal>(id_user);
            },
            Qt::QueuedConnection);
    });
    janela->show();
    QApplication::exec();
    return true;
}

}  // namespace saldora::startup
