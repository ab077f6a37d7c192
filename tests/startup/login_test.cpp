// The start-up test and the login window, driven through real widgets
// against a database of the test server; boxes are recorded.
#include <memory>
#include <optional>

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "banco/conexao/conexao.hpp"
#include "banco/configuracao/dados_conexao.hpp"
#include "common/mensagens.hpp"
#include "common/qt/janela_teste.hpp"
#include "startup/janela_login.hpp"
#include "startup/login_sistema.hpp"
#include "support/banco_teste.hpp"
#include "support/caixas_banco.hpp"

namespace m = saldora::mensagens;
namespace t = saldora::teste;
using saldora::startup::JanelaLogin;

namespace {

// Second of the two boxes a failed start must show, after the one about the connection. The
// comparison is exact, so type, title and text have to change together with the program's own box.
const m::Mensagem falha_inicio{m::Tipo::aviso, "Aviso do sistema",
                               "Falha ao conectar no banco de dados, favor revisar os dados de "
                               "conexão!"};
// Wording and spelling are compared as they stand with the box the window shows.
const m::Mensagem campo_vazio{m::Tipo::erro, "Aviso dos sistema",
                              "Todos os campos precisam ser prenchidos para fazer login!"};

// The name is derived from the user, so "ana" is stored as "Pessoa ana". The returned id is what
// the tests expect the login to hand on.
int inserir_conta(t::BancoTeste& banco, const std::string& usuario, const std::string& senha) {
    return banco.inserir_conta("Pessoa " + usuario, usuario, senha);
}

// A built and shown login window that records the id of a successful login.
struct Login {
    // The entries are looked up only after construir, because findChild gives null for a widget
    // that does not exist yet and the tests use these pointers unchecked. The callback keeps
    // `this`, so the object must stay where it was built. The tests create their BancoTeste before
    // it.
    Login() {
        janela.construir([this](int id) { ids.push_back(id); });
        janela.show();
        usuario = janela.findChild<QLineEdit*>(QStringLiteral("usuario"));
        senha = janela.findChild<QLineEdit*>(QStringLiteral("senha"));
        botao = janela.findChild<QPushButton*>(QStringLiteral("botao_login"));
    }
    void digitar(const QString& u, const QString& s) {
        t::digitar(usuario, u);
        t::digitar(senha, s);
    }
    JanelaLogin janela;
    // These three point to widgets owned by `janela` and are valid only while it lives.
    QLineEdit* usuario = nullptr;
    QLineEdit* senha = nullptr;
    QPushButton* botao = nullptr;
    // A list rather than a single id, so that a test can tell no login (empty) from one, and would
    // also notice the callback running twice.
    std::vector<int> ids;
};

// Runs LoginSistema with `passo` called from inside its event loop once the
// login form is there, and a guard that ends a loop that does not end by
// itself. Returns whether the event loop ran with the form, whether the
// guard had to stop it, and what LoginSistema gave.
struct Execucao {
    // Set just before the step runs, so it stays false when LoginSistema returns without ever
    // having shown the form.
    bool laco_rodou = false;
    bool guarda_disparou = false;
    bool iniciou = false;
};

// LoginSistema blocks until its event loop ends, so both timers have to be started before it and
// everything a test does meanwhile happens inside `passo`. The lambdas capture locals by
// reference, which holds because the timers are destroyed when this function returns; a guard that
// did not fire cannot reach a later test. An empty `passo` is allowed.
Execucao executar_login_sistema(std::function<void()> passo) {
    Execucao execucao;
    QTimer início;
    início.setSingleShot(true);
    // The start-up test waits for the server with the windows alive, so a
    // timer may fire before the login form exists: the step waits for it.
    QObject::connect(&início, &QTimer::timeout, [&] {
        QWidget* login = t::janela("janela_login");
        // The window alone is not enough, since it exists without its form during the connection
        // wait; the user entry stands for the whole form.
        if (!login || !login->findChild<QLineEdit*>(QStringLiteral("usuario"))) {
            // The timer is single-shot, so it must be started again for each retry, 5 ms later.
            // Once the form is found it is not restarted, and the step runs once.
            início.start(5);
            return;
        }
        execucao.laco_rodou = true;
        if (passo) passo();
    });
    QTimer guarda;
    guarda.setSingleShot(true);
    QObject::connect(&guarda, &QTimer::timeout, [&] {
        execucao.guarda_disparou = true;
        // Ends the running event loop so that LoginSistema can return and the test fails on its
        // checks instead of hanging.
        QCoreApplication::exit(1);
    });
    início.start(0);
    // The 20 seconds count from here, so they cover the wait for the server as well as the step.
    guarda.start(20000);
    execucao.iniciou = saldora::startup::LoginSistema();
    return execucao;
}

}  // namespace

// QTest runs each private slot as a test, all in one process, and a slot ending in _data supplies
// the rows for the slot of the same name. Connection data outlives a single test, so each one sets
// up its own server or database before any window is opened.
class TesteLogin : public QObject {
    Q_OBJECT

private slots:
    void banco_inalcancavel_mostra_dois_avisos_e_termina() {
        saldora::banco::definir_dados_conexao(t::servidor_inalcancavel());
        std::optional<QStringList> widgets_na_janela;
        // Called as each box is recorded, while LoginSistema is still running. emplace starts a
        // new list each time, so the names kept are those of the last box that found the window.
        // The optional separates "no window seen" from "a window without widgets".
        m::Gravador gravador([&](const m::Mensagem&) {
            if (QWidget* j = t::janela("janela_login")) {
                widgets_na_janela.emplace();
                for (const QWidget* w : j->findChildren<QWidget*>()) {
                    widgets_na_janela->append(w->objectName());
                }
            }
        });
        const Execucao execucao = executar_login_sistema({});
        // Order counts here: the connection warning comes first, then the start-up failure.
        QCOMPARE(t::sem_detalhes(gravador.mensagens()),
                 (std::vector<m::Mensagem>{t::aviso_sem_conexao(), falha_inicio}));
        QVERIFY(!execucao.laco_rodou);
        QVERIFY(!execucao.iniciou);
        // While the boxes were open the login window existed without its
        // form, only the line that told what it waited for.
        QCOMPARE(widgets_na_janela,
                 std::optional<QStringList>(QStringList{QStringLiteral("estado")}));
        QVERIFY(!t::janela("janela_login"));
    }

    // Many desktops start at once and the server has no free slot for a
    // moment (here the database's own connection limit): the start keeps
    // asking, and meanwhile the login window is on screen and alive, with a
    // busy cursor and what it waits for. A slot freed within the bound gives
    // the login form without a box.
    void partida_sem_vagas_mostra_que_espera_e_entra_quando_ha_vaga() {
        t::BancoTeste banco;
        // With a limit of 1, the connection opened next takes the only slot and the program's own
        // attempts are refused. PostgreSQL does not apply this limit to superusers, so the test
        // depends on an ordinary role.
        banco.executar("alter database " + banco.dados().banco + " connection limit 1");
        saldora::banco::Conexao ocupada = saldora::banco::abrir_conexao(banco.dados());
        QVERIFY(ocupada);
        QString estado;
        bool cursor_ocupado = false;
        QTimer olhar;
        olhar.setSingleShot(true);
        // Label and cursor are read before the slot is freed, because from then on the form may
        // take the place of the waiting state. A missing or hidden label leaves `estado` empty,
        // which fails the comparison below.
        QObject::connect(&olhar, &QTimer::timeout, [&] {
            QWidget* login = t::janela("janela_login");
            auto* rotulo = login ? login->findChild<QLabel*>(QStringLiteral("estado")) : nullptr;
            estado = rotulo && rotulo->isVisible() ? rotulo->text() : QString();
            cursor_ocupado = QApplication::overrideCursor() &&
                             QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            // Assigning an empty connection lets go of the held one, which frees the slot the
            // start is waiting for.
            ocupada = saldora::banco::Conexao{};
        });
        olhar.start(1000);
        m::Gravador gravador;
        // Starts false so that a step that never ran fails the test; the step sets it to true and
        // each missing or hidden widget turns it back.
        bool formulario_visivel = false;
        const Execucao execucao = executar_login_sistema([&] {
            QWidget* login = t::janela("janela_login");
            formulario_visivel = true;
            for (const char* nome : {"usuario", "senha", "botao_login", "botao_cadastro"}) {
                QWidget* widget = login->findChild<QWidget*>(QLatin1String(nome));
                formulario_visivel = formulario_visivel && widget && widget->isVisible();
            }
            login->close();
        });
        QVERIFY(formulario_visivel);
        QCOMPARE(estado, QStringLiteral("Conectando ao banco de dados…"));
        QVERIFY(cursor_ocupado);
        QVERIFY(gravador.mensagens().empty());
        QVERIFY(execucao.laco_rodou);
        // overrideCursor is null only when no override is left, so this proves the busy cursor was
        // taken back.
        QVERIFY(!QApplication::overrideCursor());
    }

    void janela_de_login_tem_o_tamanho_a_posicao_e_os_widgets_da_tabela() {
        t::BancoTeste banco;
        Login login;
        t::conferir_janela(login.janela, {300, 280}, QStringLiteral("Saldora"));
        // Each row gives object name, position, size and text. The numbers centre the widgets in
        // the 300 pixels: an entry at 25 with width 250 leaves 25 on the right, and the button at
        // 75 with width 150 leaves 75.
        t::conferir_widgets(
            login.janela,
            {
                {"frame_login", {0, 0}, {300, 280}, {}},
                {"rotulo_titulo", {120, 5}, {}, QStringLiteral("Login")},
                {"usuario", {25, 80}, {250, 28}, QStringLiteral("Nome do usuário")},
                {"senha", {25, 130}, {250, 28}, QStringLiteral("Senha")},
                {"botao_login", {75, 200}, {150, 28}, QStringLiteral("LOGIN")},
                {"botao_cadastro", {69, 250}, {}, QStringLiteral("Cadastre-se clicando aqui!")},
            });
        auto* titulo = login.janela.findChild<QLabel*>(QStringLiteral("rotulo_titulo"));
        // family() gives the family that was asked for, not the font actually drawn, so this also
        // passes where Roboto is not installed. pixelSize() would be -1 for a font sized in
        // points.
        QCOMPARE(titulo->font().family(), QStringLiteral("Roboto"));
        QCOMPARE(titulo->font().pixelSize(), 20);
        for (QLineEdit* e : {login.usuario, login.senha}) {
            QCOMPARE(e->font().family(), QStringLiteral("Roboto"));
            QCOMPARE(e->font().pixelSize(), 14);
            QVERIFY(e->text().isEmpty());
        }
        // The link reads as blue text on the frame, and looks the same under
        // the pointer.
        auto* link = login.janela.findChild<QPushButton*>(QStringLiteral("botao_cadastro"));
        QCOMPARE(link->palette().color(QPalette::ButtonText), QColor(Qt::blue));
        const QImage antes = link->grab().toImage();
        // Setting the attribute by hand makes the style paint the button as hovered without moving
        // the real pointer. The two images must then match pixel for pixel.
        link->setAttribute(Qt::WA_UnderMouse, true);
        QCOMPARE(link->grab().toImage(), antes);
        link->setAttribute(Qt::WA_UnderMouse, false);
    }

    void senha_mostra_um_asterisco_por_caractere_e_usuario_em_claro() {
        t::BancoTeste banco;
        Login login;
        login.digitar(QStringLiteral("joão"), QStringLiteral("sé nha"));
        // "sé nha" has six characters, counting the space, but seven bytes in UTF-8, so six
        // asterisks show that characters are counted.
        QCOMPARE(login.senha->displayText(), QStringLiteral("******"));
        QCOMPARE(login.senha->text(), QStringLiteral("sé nha"));
        QCOMPARE(login.usuario->displayText(), QStringLiteral("joão"));
    }

    void tabela_vazia_mostra_so_a_caixa_de_informacao() {
        t::BancoTeste banco;
        Login login;
        m::Gravador gravador;
        QTest::mouseClick(login.botao, Qt::LeftButton);
        // Both entries are empty too, yet the box about missing accounts is the only one: the
        // empty table is reported ahead of the empty fields.
        QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{t::informacao_sem_usuarios});
        QVERIFY(login.ids.empty());
    }

    void campos_vazios_data() {
        // The column names must match the variables fetched with QFETCH in campos_vazios, which
        // runs once per row.
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::newRow("ambos") << QString() << QString();
        QTest::newRow("so usuario") << QStringLiteral("ana") << QString();
        QTest::newRow("so senha") << QString() << QStringLiteral("segredo");
    }
    void campos_vazios() {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        t::BancoTeste banco;
        // Without an account the box about the empty table would appear instead of the one under
        // test.
        inserir_conta(banco, "ana", "segredo");
        Login login;
        login.digitar(usuario, senha);
        m::Gravador gravador;
        QTest::mouseClick(login.botao, Qt::LeftButton);
        QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{campo_vazio});
        QVERIFY(login.ids.empty());
        // The placeholders never became content.
        QCOMPARE(login.usuario->text(), usuario);
        QCOMPARE(login.senha->text(), senha);
    }

    void senha_errada_avisa_e_mantem_os_campos() {
        t::BancoTeste banco;
        inserir_conta(banco, "ana", "segredo");
        Login login;
        // Differs from the stored password only in the capital S, so the comparison has to respect
        // case.
        login.digitar(QStringLiteral("ana"), QStringLiteral("Segredo"));
        m::Gravador gravador;
        QTest::mouseClick(login.botao, Qt::LeftButton);
        QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{t::aviso_login_incorreto});
        QVERIFY(login.ids.empty());
        QVERIFY(login.janela.isVisible());
        QCOMPARE(login.usuario->text(), QStringLiteral("ana"));
        QCOMPARE(login.senha->text(), QStringLiteral("Segredo"));
    }

    void brancos_chegam_ao_banco_como_digitados() {
        t::BancoTeste banco;
        // The password is two blanks, which must count as filled in and not as an empty field.
        const int id_brancos = inserir_conta(banco, " ana ", "  ");
        // This account makes trimming visible: if "ana " were cut to "ana", the second login would
        // match it with password "x" and succeed instead of giving the warning.
        inserir_conta(banco, "ana", "x");
        {
            Login login;
            login.digitar(QStringLiteral(" ana "), QStringLiteral("  "));
            m::Gravador gravador;
            QTest::mouseClick(login.botao, Qt::LeftButton);
            QVERIFY(gravador.mensagens().empty());
            QCOMPARE(login.ids, std::vector<int>{id_brancos});
        }
        Login login;
        login.digitar(QStringLiteral("ana "), QStringLiteral("x"));
        m::Gravador gravador;
        QTest::mouseClick(login.botao, Qt::LeftButton);
        QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{t::aviso_login_incorreto});
    }

    void return_na_senha_faz_login_e_no_usuario_nada() {
        t::BancoTeste banco;
        const int id = inserir_conta(banco, "ana", "segredo");
        Login login;
        login.digitar(QStringLiteral("ana"), QStringLiteral("segredo"));
        m::Gravador gravador;
        // Both fields already hold valid data, so any key that wrongly triggered a login would
        // leave an id. QLineEdit's returnPressed signal fires for Return and Enter alike, so it
        // alone could not tell the two keys apart as these lines require.
        QTest::keyClick(login.usuario, Qt::Key_Return);
        QTest::keyClick(login.usuario, Qt::Key_Enter);
        // The keypad's Enter is not Return: in the password entry too it
        // does nothing.
        QTest::keyClick(login.senha, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(login.senha, Qt::Key_Enter);
        QVERIFY(login.ids.empty());
        QVERIFY(gravador.mensagens().empty());
        QTest::keyClick(login.senha, Qt::Key_Return);
        QCOMPARE(login.ids, std::vector<int>{id});
        QVERIFY(gravador.mensagens().empty());
    }

    void return_com_senha_errada_avisa_como_o_botao() {
        t::BancoTeste banco;
        inserir_conta(banco, "ana", "segredo");
        Login login;
        login.digitar(QStringLiteral("ana"), QStringLiteral("errada"));
        m::Gravador gravador;
        QTest::keyClick(login.senha, Qt::Key_Return);
        QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{t::aviso_login_incorreto});
    }

    void login_apaga_a_janela_e_abre_a_principal_com_o_id() {
        t::BancoTeste banco;
        // Inserted first so that the expected id is not that of the first account; a main window
        // opened with just any id would be noticed.
        inserir_conta(banco, "bia", "outra");
        const int id = inserir_conta(banco, "ana", "segredo");
        m::Gravador gravador;
        bool janela_login_sumiu = false;
        QVariant id_principal;
        // Declared outside the step because it goes on firing after the step has returned; a timer
        // local to the lambda would be destroyed before its first tick.
        QTimer espera;
        const Execucao execucao = executar_login_sistema([&] {
            QWidget* login = t::janela("janela_login");
            // A failed QVERIFY leaves only this lambda, not the test. The window then stays open
            // until the guard ends the loop.
            QVERIFY(login && login->isVisible());
            t::digitar(login->findChild<QLineEdit*>(QStringLiteral("usuario")), "ana");
            t::digitar(login->findChild<QLineEdit*>(QStringLiteral("senha")), "segredo");
            QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("botao_login")),
                              Qt::LeftButton);
            QObject::connect(&espera, &QTimer::timeout, [&] {
                QWidget* principal = t::janela("janela_principal");
                if (!principal || !principal->isVisible()) {
                    return;
                }
                // Stopped before the window is used, so that the click below cannot be followed by
                // another round.
                espera.stop();
                janela_login_sumiu = !t::janela("janela_login");
                // A property that was never set gives an invalid QVariant, which does not equal
                // the expected id.
                id_principal = principal->property("id_user");
                // The program goes on after the login window was deleted, and
                // ends when the main window closes.
                QTest::mouseClick(principal->findChild<QPushButton*>(QStringLiteral("botao_sair")),
                                  Qt::LeftButton);
            });
            espera.start(5);
        });
        QVERIFY(execucao.laco_rodou);
        // Shows that closing the main window ended the loop, and not the 20-second guard.
        QVERIFY(!execucao.guarda_disparou);
        QVERIFY(gravador.mensagens().empty());
        QVERIFY(janela_login_sumiu);
        QCOMPARE(id_principal, QVariant(id));
        QVERIFY(!t::janela("janela_principal"));
    }

    void fechar_a_janela_de_login_termina_o_programa() {
        t::BancoTeste banco;
        const Execucao execucao = executar_login_sistema([] {
            QWidget* login = t::janela("janela_login");
            QVERIFY(login);
            login->close();
        });
        QVERIFY(execucao.laco_rodou);
        // The loop has to end through the closed window alone; with the guard's help the test
        // would not prove anything.
        QVERIFY(!execucao.guarda_disparou);
        QVERIFY(!t::janela("janela_login"));
    }
};

// Creates the one QApplication that all the tests share, so LoginSistema runs several times under
// the same application object and must leave no window or cursor behind.
QTEST_MAIN(TesteLogin)
#include "login_test.moc"
