// The statement processing window: choose a folder, run the statement
// folder run on it, and tell the outcome.
#pragma once

#include <filesystem>
#include <memory>

#include <QWidget>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;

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

    // The "+" button: asks for a folder, starting at the last one chosen,
    // and shows the answer; a cancelled chooser keeps the folder chosen.
    void seleciona_arq();

    // The "Executar" button: runs the folder run on the chosen folder. The
    // run works on a thread of its own while the window stays alive, with
    // "Cancelar" in place of "Executar"; this returns once the outcome box
    // has been dismissed.
    void executar();

    // The "Cancelar" button during a run: the run stops at whatever step it
    // is in, writes nothing and says so; once the new workbook has begun to
    // take the earlier one's place it ends instead, and the ordinary outcome
    // box tells what it did.
    void cancelar();

    // The "Fechar" button; during a run, cancels it and closes at its end.
    void fechar();

    // For tests: the PDF reader program of the runs (saldora-leitor beside
    // the program when empty).
    void definir_leitor(std::filesystem::path leitor) { leitor_ = std::move(leitor); }

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    class Execucao;

    QLineEdit* diretorio_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* botao_selecionar_ = nullptr;
    QPushButton* botao_executar_ = nullptr;
    QPushButton* botao_cancelar_ = nullptr;
    std::filesystem::path leitor_;
    // The run in progress, if any.
    Execucao* execucao_ = nullptr;
    bool fechar_ao_terminar_ = false;
};

}  // namespace saldora::tela_pricipal
