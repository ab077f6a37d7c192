// The login window: login name, password, the login button and the link to
// self-registration.
#pragma once

#include <functional>

#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace saldora::startup {

class JanelaLogin : public QWidget {
public:
    // Told the account id after a successful login.
    using AoEntrar = std::function<void(int id_user)>;

    // The window is created empty: construir() builds its contents.
    JanelaLogin();

    // The start-up test of the database: shows the window, still without its
    // form, with "Conectando ao banco de dados…" while conecta_ex works; true
    // when a connection could be made (it is let go at once).
    bool testar_conexao();

    // Sets the appearance, size, position and title, then builds the widgets
    // in reading order and binds Return in the password entry.
    void construir(AoEntrar ao_entrar);

    // The login button: tests that an account exists, reads both entries as
    // they stand, refuses empty ones, and looks the account up.
    void Login();

    // Return in the password entry; the event itself plays no part.
    void enter_login(QKeyEvent* evento);

protected:
    // Binds Return in the password entry to enter_login.
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    AoEntrar ao_entrar_;
    QLineEdit* usuario_ = nullptr;
    QLineEdit* senha_ = nullptr;
    QLabel* estado_ = nullptr;  // what the window waits for, while it waits
};

}  // namespace saldora::startup
