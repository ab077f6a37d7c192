// TelaPrincipal: the signed-in user's main window and the windows it opens.
#pragma once

#include <memory>

#include <QWidget>

namespace saldora::tela_pricipal {

class TelaPrincipal {
public:
    // Keeps the account id and builds and shows the main window. The
    // application's event loop, already running or started by the caller,
    // then serves it; closing the window ends the program.
    explicit TelaPrincipal(int id_conta);
    ~TelaPrincipal();
    TelaPrincipal(const TelaPrincipal&) = delete;
    TelaPrincipal& operator=(const TelaPrincipal&) = delete;

    // Builds and shows the main window: the processing, account and exit
    // buttons on its frame.
    void tela_principal();

    // The account data window for the account `id_conta`.
    void minha_conta(int id_conta);

    // The statement processing window.
    void processar_extratos();

    // The signed-in account, as the login yielded it; never changes.
    const int id_user;

private:
    std::unique_ptr<QWidget> janela_principal_;
};

}  // namespace saldora::tela_pricipal
