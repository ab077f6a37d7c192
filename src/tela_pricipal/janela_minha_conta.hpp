// The account data window: the signed-in user sees their name and changes
// their login name and password.
#pragma once

#include <string>

#include <QWidget>

class QLabel;
class QLineEdit;

namespace saldora::tela_pricipal {

class JanelaMinhaConta : public QWidget {
public:
    // The window of the account `id_user`; construir() builds its contents.
    explicit JanelaMinhaConta(int id_user);

    // Sets appearance, size, position, title and the input grab, builds the
    // frame, labels and entries, fills them and then adds the buttons. False
    // when the account could not be read: the buttons are never built and
    // the caller discards the window without showing it.
    bool construir();

    // Fills the entries from the account: the name in its display field, the
    // login name, and the password entry left empty (stored passwords are
    // hashes and are never read back). False, after a box that says why,
    // when there is no record.
    bool atualiza_campos();

    // The "Salvar" button: writes the login name and the password as they
    // stand (an empty password keeps the current one). On success the
    // window closes once the success box has been dismissed.
    void salvar();

    // The "Cancelar" button: closes the window without saving.
    void sair();

    int id_user() const { return id_user_; }

private:
    const int id_user_;
    QLineEdit* nome_entry_ = nullptr;
    QLineEdit* user_entry_ = nullptr;
    std::string usuario_atual_;  // the login as loaded
    QLineEdit* senha_entry_ = nullptr;
    QLabel* estado_ = nullptr;  // what the window waits for, while it waits
};

}  // namespace saldora::tela_pricipal
