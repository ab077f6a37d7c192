// The self-registration window: a person without an account types a full
// name, a login name and a password, and the window creates the account
// once no other account has that name or that login name.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace saldora::startup {

class JanelaCadastro : public QWidget {
public:
    // Sets appearance, size, position, title, the input grab and the grey
    // background, then builds the labels, the entries and the buttons.
    void construir();

    // The "Salvar" button: connects, reads and tests the three entries, looks
    // for an account with the same name or login name, and inserts the new
    // one. On success the window is destroyed and only then the success box
    // shown; on every other outcome the window stays open as it was.
    void salva_cli_conciliação();

    // The "Fechar" button, and the close box, which takes the same road:
    // destroys the window, dropping whatever was typed.
    void sair_cad_cli_conciliação();

private:
    QLineEdit* nome_cli_conciliação_ = nullptr;
    QLineEdit* usuario_cli_conciliação_ = nullptr;
    QLineEdit* senha_cli_conciliação_ = nullptr;
    QLabel* estado_ = nullptr;  // what the window waits for, while it waits
};

}  // namespace saldora::startup
