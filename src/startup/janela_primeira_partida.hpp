// The first-start window: where this user's accounts live. The local
// database of this computer (the default), or a PostgreSQL server whose five
// connection values the user types, with the certificate file of the
// authority that signed the server's certificate (or, ticked, no TLS at
// all), tests with "Testar conexão" and, once they work, has written as the
// settings file.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <QWidget>

#include "banco/configuracao/dados_conexao.hpp"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace saldora::startup {

enum class EscolhaBanco { local, servidor };

class JanelaPrimeiraPartida : public QWidget {
public:
    // `ini` is the settings file written for a server. Without
    // `local_disponivel` the local choice is greyed out and the server's is
    // taken.
    JanelaPrimeiraPartida(std::filesystem::path ini, bool local_disponivel);

    // Sets appearance, size, position and title and builds the widgets;
    // `ao_fechar` runs once the window closes, by either road.
    void construir(std::function<void()> ao_fechar);

    // What "Continuar" settled; nothing while open or when the window was
    // closed without it.
    std::optional<EscolhaBanco> escolha() const { return escolha_; }

    // "Testar conexão": tests the typed values and says how it went. The
    // window keeps painting meanwhile (see testar_dados).
    void testar();

    // "Escolher…": the authority's certificate file, through the file
    // chooser.
    void escolher_certificado();

    // "Continuar": the local database ends the window at once; a server only
    // once its values work and the settings file is written.
    void continuar();

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void seguir_escolha();
    std::optional<banco::DadosConexao> ler_campos() const;
    // Tests `dados`; whether the program can work with them, and the words
    // that say how it went.
    std::pair<bool, std::string> testar_dados(const banco::DadosConexao& dados);

    std::filesystem::path ini_;
    bool local_disponivel_;
    std::function<void()> ao_fechar_;
    std::optional<EscolhaBanco> escolha_;
    QRadioButton* opcao_local_ = nullptr;
    QRadioButton* opcao_servidor_ = nullptr;
    QLineEdit* host_ = nullptr;
    QLineEdit* porta_ = nullptr;
    QLineEdit* banco_ = nullptr;
    QLineEdit* usuario_ = nullptr;
    QLineEdit* senha_ = nullptr;
    QLineEdit* certificado_ = nullptr;
    QPushButton* botao_certificado_ = nullptr;
    QCheckBox* sem_tls_ = nullptr;
    QLabel* aviso_sem_tls_ = nullptr;
    QPushButton* botao_testar_ = nullptr;
    QPushButton* botao_continuar_ = nullptr;
    bool testando_ = false;
};

// Shows the window and waits until it closes; the choice, or nothing when
// the user closed it without one (then nothing was written). Needs the
// QApplication.
std::optional<EscolhaBanco> escolher_banco(const std::filesystem::path& ini, bool local_disponivel);

}  // namespace saldora::startup
