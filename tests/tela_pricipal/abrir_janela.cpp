// Test-only program that opens one window of the program by name, for
// screenshots: login, login-preenchido (both entries typed in), login-foco
// (the keyboard focus on LOGIN), aviso (a warning box over the login window),
// aviso-inicio (a box before any window), principal, processo, processo-foco
// (the keyboard focus on "Executar"), processo-executando (a run in
// progress, the window alive with "Cancelar" and its count of PDFs read),
// processo-pasta (a run on the folder SALDORA_PASTA_CAPTURA names, and its
// outcome box), processo-omitidos and
// processo-detalhes
// (the outcome box of a run that left PDFs out, its details hidden and
// shown), seletor (the folder chooser opened with "+" from the processing
// window) and seletor-depois (the chooser opened again after a first one was
// cancelled and an outcome box was closed), primeira-partida (the first-start
// window) and primeira-partida-<caso> (the server chosen and filled in with
// the settings, and the box of "Testar conexão": funciona, senha, banco,
// porta, nome, tempo, sem-tls (no TLS ticked, the warning in red),
// tabela-criavel, tabela-sem-permissao, tabela-sem-acesso, outra; the last
// five drawn from their outcome, the others tested). With a
// settings file as second argument, the database settings are read from it
// first.
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "banco/conexao/teste_conexao.hpp"
#include "banco/configuracao/configuracao.hpp"
#include "banco/configuracao/dados_conexao.hpp"
#include "banco/contas/contas.hpp"
#include "common/mensagens.hpp"
#include "common/qt/destinos/caixas_mensagem.hpp"
#include "common/qt/destinos/seletor_pasta.hpp"
#include "common/qt/inicio/escala.hpp"
#include "common/qt/inicio/traducao.hpp"
#include "startup/cadastro_cli.hpp"
#include "startup/janela_login.hpp"
#include "startup/janela_primeira_partida.hpp"
#include "tela_pricipal/janela_processo.hpp"
#include "tela_pricipal/tela_principal.hpp"

namespace {

QWidget* janela_por_nome(const char* nome) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(nome) && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

// The first-start window for `caso` (empty: as it opens).
std::unique_ptr<saldora::startup::JanelaPrimeiraPartida> primeira_partida(std::string caso) {
    namespace banco = saldora::banco;
    static QTemporaryDir pasta;
    auto janela = std::make_unique<saldora::startup::JanelaPrimeiraPartida>(
        pasta.filePath(QStringLiteral("saldora.ini")).toStdString(), true);
    janela->construir({});
    janela->show();
    if (caso.empty()) {
        return janela;
    }
    banco::DadosConexao dados = banco::dados_conexao();
    using E = banco::EstadoConexao;
    static const std::pair<const char*, E> desenhados[] = {
        {"tempo", E::tempo_esgotado},
        {"tabela-criavel", E::tabela_sera_criada},
        {"tabela-sem-permissao", E::tabela_sem_permissao},
        {"tabela-sem-acesso", E::tabela_sem_acesso},
        {"outra", E::outra_falha},
    };
    if (caso == "senha") dados.senha += "-errada";
    if (caso == "banco") dados.banco = "contabilidade";
    if (caso == "porta") dados.porta_bd = 1;
    if (caso == "nome") dados.host = "servidor.prefeitura.local";
    if (caso == "tempo") dados.host = "10.0.0.20";
    janela->findChild<QRadioButton*>(QStringLiteral("opcao_servidor"))->click();
    const std::pair<const char*, std::string> campos[] = {
        {"host", dados.host},   {"porta", std::to_string(dados.porta_bd)},
        {"banco", dados.banco}, {"usuario", dados.usuario},
        {"senha", dados.senha}, {"certificado_ca", dados.certificado_ca},
    };
    for (const auto& [nome, valor] : campos) {
        janela->findChild<QLineEdit*>(QString::fromUtf8(nome))
            ->setText(QString::fromStdString(valor));
    }
    janela->findChild<QCheckBox*>(QStringLiteral("sem_tls"))->setChecked(caso == "sem-tls");
    if (caso == "servidor") {
        return janela;
    }
    QTimer::singleShot(200, [caso, dados, janela = janela.get()] {
        for (const auto& [nome, estado] : desenhados) {
            if (caso == nome) {
                const banco::ResultadoTesteConexao resultado{estado,
                                                             "sorry, too many clients already"};
                const std::string texto = banco::descrever_teste(resultado, dados);
                if (banco::conexao_utilizavel(estado)) {
                    saldora::mensagens::informacao("Aviso do sistema", texto);
                } else {
                    saldora::mensagens::aviso("Aviso do sistema", texto);
                }
                return;
            }
        }
        janela->testar();
    });
    return janela;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    saldora::qt::desligar_escala_automatica();
    int qt_argc = 1;
    QApplication aplicacao(qt_argc, argv);
    saldora::qt::instalar_traducao_qt();
    saldora::qt::instalar_caixas_mensagem();
    saldora::qt::instalar_seletor_pasta();
    if (argc >= 3) {
        if (auto dados = saldora::banco::ler_configuracao(argv[2])) {
            saldora::banco::definir_dados_conexao(*dados);
        }
    }

    const char* qual = argv[1];
    std::unique_ptr<saldora::startup::JanelaLogin> login;
    std::unique_ptr<saldora::tela_pricipal::TelaPrincipal> principal;
    std::unique_ptr<saldora::startup::JanelaPrimeiraPartida> escolha;
    // cadastro: the self-registration window, filled in, over the login
    // window; minha-conta: the account data window of a new account over the
    // main window.
    if (std::strncmp(qual, "primeira-partida", 16) == 0) {
        escolha = primeira_partida(qual[16] == '-' ? qual + 17 : "");
    } else if (std::strcmp(qual, "cadastro") == 0) {
        login = std::make_unique<saldora::startup::JanelaLogin>();
        login->construir({});
        login->show();
        saldora::startup::cad_cli_conciliação();
        QWidget* janela = janela_por_nome("janela_cadastro");
        janela->findChild<QLineEdit*>(QStringLiteral("nome_cli_conciliacao"))
            ->setText(QStringLiteral("Maria Aparecida da Conceição Silva"));
        janela->findChild<QLineEdit*>(QStringLiteral("usuario_cli_conciliacao"))
            ->setText(QStringLiteral("maria.silva"));
        janela->findChild<QLineEdit*>(QStringLiteral("senha_cli_conciliacao"))
            ->setText(QStringLiteral("segredo"));
    } else if (std::strcmp(qual, "minha-conta") == 0) {
        static_cast<void>(saldora::banco::salva_cli_conciliação_BD(
            "Maria Aparecida da Conceição Silva", "maria.silva", "segredo"));
        const auto entrou = saldora::banco::Login_BD("maria.silva", "segredo");
        const int id = entrou ? *entrou : 0;
        principal = std::make_unique<saldora::tela_pricipal::TelaPrincipal>(id);
        principal->minha_conta(id);
    } else if (std::strncmp(qual, "login", 5) == 0 || std::strcmp(qual, "aviso") == 0) {
        login = std::make_unique<saldora::startup::JanelaLogin>();
        login->construir({});
        login->show();
        if (std::strcmp(qual, "login-preenchido") == 0) {
            login->findChild<QLineEdit*>(QStringLiteral("usuario"))
                ->setText(QStringLiteral("joão.silva"));
            login->findChild<QLineEdit*>(QStringLiteral("senha"))
                ->setText(QStringLiteral("segredo"));
        }
        if (std::strcmp(qual, "login-foco") == 0) {
            // The keyboard focus on the LOGIN button, as after Tab.
            QTimer::singleShot(200, [&login] {
                login->activateWindow();
                login->findChild<QPushButton*>(QStringLiteral("botao_login"))->setFocus();
            });
        }
        if (std::strcmp(qual, "aviso") == 0) {
            QTimer::singleShot(200, [] {
                saldora::mensagens::aviso(
                    "Aviso do sistema",
                    "Falha ao conectar no banco de dados, favor revisar os dados de conexão!");
            });
        }
    } else if (std::strcmp(qual, "aviso-inicio") == 0) {
        // A box before any window, as when the settings file is missing.
        QTimer::singleShot(200, [] {
            saldora::mensagens::aviso(
                "Aviso do sistema",
                "Falha ao conectar no banco de dados, favor revisar os dados de conexão!");
        });
    } else {
        principal = std::make_unique<saldora::tela_pricipal::TelaPrincipal>(1);
        if (std::strncmp(qual, "processo", 8) == 0) {
            principal->processar_extratos();
        }
        // processo-executando: a real run, on a PDF whose (test) reader hangs,
        // so that the window is seen alive with "Cancelar" in its run.
        if (std::strcmp(qual, "processo-executando") == 0) {
            auto* janela = static_cast<saldora::tela_pricipal::JanelaProcesso*>(
                janela_por_nome("janela_processo"));
            static QTemporaryDir pasta;
            // Two that their readers finish at once, and one that hangs.
            for (const char* nome : {"a.pdf", "b.pdf", "pendura_abrindo.pdf"}) {
                QFile arquivo(pasta.filePath(QString::fromUtf8(nome)));
                arquivo.open(QIODevice::WriteOnly);
                arquivo.write("%PDF-1.4\n");
            }
            janela->definir_leitor(SALDORA_LEITOR_TESTE);
            janela->findChild<QLineEdit*>(QStringLiteral("diretorio"))->setText(pasta.path());
            QTimer::singleShot(200, [janela] { janela->executar(); });
        }
        // processo-pasta: a run on the folder SALDORA_PASTA_CAPTURA names, and
        // its outcome box.
        if (std::strcmp(qual, "processo-pasta") == 0) {
            auto* janela = static_cast<saldora::tela_pricipal::JanelaProcesso*>(
                janela_por_nome("janela_processo"));
            janela->findChild<QLineEdit*>(QStringLiteral("diretorio"))
                ->setText(QString::fromLocal8Bit(qgetenv("SALDORA_PASTA_CAPTURA")));
            QTimer::singleShot(200, [janela] { janela->executar(); });
        }
        if (std::strcmp(qual, "processo-foco") == 0) {
            QTimer::singleShot(200, [] {
                QWidget* janela = janela_por_nome("janela_processo");
                janela->activateWindow();
                janela->findChild<QPushButton*>(QStringLiteral("botao_executar"))->setFocus();
            });
        }
        // processo-omitidos / processo-detalhes: a run on a folder of two
        // unreadable PDFs and an earlier workbook somebody wrote, and its
        // outcome box, with its details shown in the second.
        if (std::strncmp(qual, "processo-", 9) == 0 &&
            (std::strcmp(qual + 9, "omitidos") == 0 || std::strcmp(qual + 9, "detalhes") == 0)) {
            const bool detalhes = std::strcmp(qual + 9, "detalhes") == 0;
            QTimer::singleShot(300, [detalhes] {
                static QTemporaryDir pasta;
                for (const char* nome : {"extrato_agosto.pdf", "extrato_setembro.pdf"}) {
                    QFile arquivo(pasta.filePath(QString::fromUtf8(nome)));
                    arquivo.open(QIODevice::WriteOnly);
                    arquivo.write("%PDF-1.4\n1 0 obj <<");
                }
                QFile anterior(pasta.filePath(QStringLiteral("conciliação.xlsx")));
                anterior.open(QIODevice::WriteOnly);
                anterior.write("planilha preenchida pelo contador");
                auto* janela = janela_por_nome("janela_processo");
                // SALDORA_PASTA_CAPTURA names a folder of statements to run on
                // instead.
                const QString outra = qEnvironmentVariable("SALDORA_PASTA_CAPTURA");
                janela->findChild<QLineEdit*>(QStringLiteral("diretorio"))
                    ->setText(outra.isEmpty() ? pasta.path() : outra);
                if (detalhes) {
                    QTimer::singleShot(1000, [] {
                        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                        for (QAbstractButton* b : caixa->buttons()) {
                            if (caixa->buttonRole(b) == QMessageBox::ActionRole &&
                                !b->objectName().startsWith(QStringLiteral("botao_acao_"))) {
                                b->click();
                            }
                        }
                    });
                }
                static_cast<saldora::tela_pricipal::JanelaProcesso*>(janela)->executar();
            });
        }
        if (std::strncmp(qual, "seletor", 7) == 0) {
            principal->processar_extratos();
            auto* mais = janela_por_nome("janela_processo")
                             ->findChild<QPushButton*>(QStringLiteral("botao_selecionar"));
            if (std::strcmp(qual, "seletor-depois") == 0) {
                // The first chooser is cancelled, then an outcome box comes
                // and goes before "+" is clicked again.
                QTimer::singleShot(300, [] {
                    if (QWidget* seletor = QApplication::activeModalWidget()) {
                        seletor->close();
                    }
                });
                QTimer::singleShot(600, [] {
                    if (QWidget* caixa = QApplication::activeModalWidget()) {
                        caixa->close();
                    }
                });
                QTimer::singleShot(900, mais, &QPushButton::click);
                QTimer::singleShot(200, [mais] {
                    mais->click();
                    saldora::mensagens::informacao("Aviso do sistema", "Processo concluido!");
                });
            } else {
                QTimer::singleShot(200, mais, &QPushButton::click);
            }
        }
        if (std::strcmp(qual, "principal") != 0 && std::strncmp(qual, "processo", 8) != 0 &&
            std::strncmp(qual, "seletor", 7) != 0) {
            return 2;
        }
    }
    return QApplication::exec();
}
