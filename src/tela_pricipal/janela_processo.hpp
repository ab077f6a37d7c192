// The statement processing window: choose a folder, run the statement
// folder run on it, and tell the outcome.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace saldora::tela_pricipal {

class JanelaProcesso : public QWidget {
public:
    JanelaProcesso() = default;

    // Sets appearance, size, position, title and the input grab, then builds
    // the frame and its widgets in reading order.
    void construir();

    // Sets the status line and draws the window at once, so the text is on
    // screen even when the caller then blocks the event loop.
    void atualizar_status(const QString& texto);

    // The "+" button: asks for a folder and shows the answer; a cancelled
    // chooser empties the field.
    void seleciona_arq();

    // The "Executar" button: runs the folder run on the chosen folder.
    void executar();

    // The "Fechar" button.
    void fechar();

private:
    QLineEdit* diretorio_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace saldora::tela_pricipal
