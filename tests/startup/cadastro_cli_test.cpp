// The self-registration window, driven through its real widgets against a
// database of the test server; boxes are recorded.
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "banco/conexao/conexao.hpp"
#include "banco/conexao/consulta.hpp"
#include "banco/configuracao/dados_conexao.hpp"
#include "banco/contas/contas.hpp"
#include "banco/contas/login_texto.hpp"
#include "banco/contas/login_unico.hpp"
#include "banco/contas/senha_protegida.hpp"
#include "common/mensagens.hpp"
#include "common/qt/janela_teste.hpp"
#include "startup/cadastro_cli.hpp"
#include "startup/janela_login.hpp"
#include "support/banco_teste.hpp"
#include "support/caixas_banco.hpp"

namespace m = saldora::mensagens;
namespace t = saldora::teste;
namespace banco = saldora::banco;

namespace {

// The expected boxes are compared whole, with type, title and text, so a change of wording in the
// window has to be repeated here letter by letter.
const m::Mensagem campo_vazio{m::Tipo::aviso, "Aviso do sistema",
                              "Favor preencher todos os campos para salvar."};
const m::Mensagem duplicado{m::Tipo::aviso, "Aviso do sistema",
                            "Já existe um cadastrado com esse \"nome\" ou \"usuario\", favor "
                            "revisar."};
// This one follows a box with the server's own reason when the insert fails; it does not appear
// alone in these tests.
const m::Mensagem nao_salvo{m::Tipo::erro, "Aviso do sistema",
                            "Ocorreu um problema e o cadastro não pode ser salva, favor revisar."};
const m::Mensagem salvo{m::Tipo::informacao, "Aviso do sistema", "Usuário salvo com sucesso!"};

// Drops the alpha byte so that a pixel compares with a plain RGB number: an opaque 0xffe5e5e5
// becomes 0xe5e5e5.
QRgb pixel(const QImage& imagem, int x, int y) { return imagem.pixel(x, y) & 0xffffff; }

// A freshly opened self-registration window.
struct Cadastro {
    // Opens the window through the program's own entry function and then finds it and its entries
    // by object name. The names are therefore part of what is tested: renaming a widget leaves its
    // pointer null here.
    Cadastro() {
        saldora::startup::cad_cli_conciliação();
        janela = t::janela("janela_cadastro");
        if (janela) {
            nome = janela->findChild<QLineEdit*>(QStringLiteral("nome_cli_conciliacao"));
            usuario = janela->findChild<QLineEdit*>(QStringLiteral("usuario_cli_conciliacao"));
            senha = janela->findChild<QLineEdit*>(QStringLiteral("senha_cli_conciliacao"));
        }
    }
    // Saving or closing may already have deleted the window, in which case the guarded pointer is
    // null and there is nothing to close. The closed windows are then deleted for good, so that
    // the next lookup by name finds the new window and not this one.
    ~Cadastro() {
        if (janela) {
            janela->close();
        }
        t::apagar_janelas_fechadas();
    }
    // Types into the entries as a user would, which needs the window still alive. Empty strings
    // leave an entry blank, which the tests of empty fields rely on.
    void preencher(const QString& n, const QString& u, const QString& s) {
        t::digitar(nome, n);
        t::digitar(usuario, u);
        t::digitar(senha, s);
    }
    // The button's handler runs inside this call, so a box raised directly by it is already
    // recorded on return. The success box is awaited instead, as it is shown after the window is
    // gone.
    void clicar(const char* botao) {
        QTest::mouseClick(janela->findChild<QPushButton*>(QLatin1String(botao)), Qt::LeftButton);
    }
    // The three entries as they stand.
    std::vector<QString> valores() const { return {nome->text(), usuario->text(), senha->text()}; }

    // Becomes null by itself when the window is deleted, which is how the tests tell a deleted
    // window from a hidden one. The three raw pointers below do not: they belong to the window and
    // must not be used, not even through valores(), once this is null.
    QPointer<QWidget> janela;
    QLineEdit* nome = nullptr;
    QLineEdit* usuario = nullptr;
    QLineEdit* senha = nullptr;
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot of the same name. The tests declare the database before the window, so the window
// is destroyed first and never outlives the database it was opened on.
class TesteCadastro : public QObject {
    Q_OBJECT

private slots:
    void janela_tem_o_tamanho_a_posicao_os_widgets_e_as_cores_da_tabela() {
        t::BancoTeste banco_teste;
        Cadastro cadastro;
        QVERIFY(cadastro.janela);
        QWidget& janela = *cadastro.janela;
        // The positions below fill this size with a margin of 10 at the right: the name entry ends
        // at 70 + 360 = 430, and so does the close button at 330 + 100. The save button ends at
        // 325, which leaves 5 between the two.
        t::conferir_janela(janela, {440, 165}, QStringLiteral("Cadastro usuario - conciliação"));
        t::conferir_widgets(janela,
                            {
                                {"rotulo_nome", {10, 10}, {}, QStringLiteral("Nome:")},
                                {"rotulo_usuario", {10, 50}, {}, QStringLiteral("Usuario:")},
                                {"rotulo_senha", {10, 90}, {}, QStringLiteral("Senha:")},
                                {"nome_cli_conciliacao", {70, 10}, {360, 27}, {}},
                                {"usuario_cli_conciliacao", {70, 50}, {200, 27}, {}},
                                {"senha_cli_conciliacao", {70, 90}, {200, 27}, {}},
                                {"botao_salvar", {225, 130}, {100, 28}, QStringLiteral("Salvar")},
                                {"botao_fechar", {330, 130}, {100, 28}, QStringLiteral("Fechar")},
                            });
        // No frame: the widgets lie on the window itself.
        for (QWidget* w : janela.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // QLabel derives from QFrame, so the labels have to be let through; any other frame
            // lying directly on the window fails.
            QVERIFY2(!qobject_cast<QFrame*>(w) || qobject_cast<QLabel*>(w),
                     qPrintable(w->objectName()));
        }
        QCOMPARE(janela.windowModality(), Qt::ApplicationModal);
        QCOMPARE(QApplication::activeModalWidget(), &janela);
        for (const QString& valor : cadastro.valores()) {
            QVERIFY(valor.isEmpty());
        }

        // The window's grey shows around the labels and at the rounded
        // corners of the entries; the entries are filled up to their edges,
        // with no border line.
        const QImage imagem = janela.grab().toImage();
        // Written without alpha, to match what pixel() returns.
        const QRgb cinza = 0xe5e5e5;
        QCOMPARE(pixel(imagem, 3, 3), cinza);
        // This point lies in the row of the first label but left of the entries, which start at x
        // = 70.
        QCOMPARE(pixel(imagem, 60, 20), cinza);
        for (const char* nome :
             {"nome_cli_conciliacao", "usuario_cli_conciliacao", "senha_cli_conciliacao"}) {
            // geometry() is relative to the parent. The widgets lie directly on the window, so the
            // same numbers address the grabbed image without any conversion.
            const QRect r = janela.findChild<QWidget*>(QLatin1String(nome))->geometry();
            QCOMPARE(pixel(imagem, r.left(), r.top()), cinza);
            QCOMPARE(pixel(imagem, r.right(), r.bottom()), cinza);
            // The fill is sampled 8 pixels in from the right edge at half height, clear of the
            // rounded corners. The middle of the top edge and of the right edge must have that
            // same colour: a border line, even one pixel wide, would differ.
            const QRgb preenchimento = pixel(imagem, r.right() - 8, r.center().y());
            QVERIFY(preenchimento != cinza);
            QCOMPARE(pixel(imagem, r.center().x(), r.top()), preenchimento);
            QCOMPARE(pixel(imagem, r.right(), r.center().y()), preenchimento);
        }
        // A label whose corner is not grey would be painting a background of its own over the
        // window.
        for (QLabel* rotulo : janela.findChildren<QLabel*>()) {
            const QRect r = rotulo->geometry();
            QCOMPARE(pixel(imagem, r.left(), r.top()), cinza);
        }
    }

    void senha_mostra_um_asterisco_por_caractere() {
        t::BancoTeste banco_teste;
        Cadastro cadastro;
        // The password has five characters but six bytes in UTF-8, and one of them is a blank.
        // Five asterisks therefore show that characters are counted, and that the blank is masked
        // like the rest.
        cadastro.preencher(QStringLiteral("João"), QStringLiteral("joão"), QStringLiteral("sé ha"));
        QCOMPARE(cadastro.senha->displayText(), QStringLiteral("*****"));
        // Masking changes only what is displayed; the text that will be saved stays as typed.
        QCOMPARE(cadastro.senha->text(), QStringLiteral("sé ha"));
        QCOMPARE(cadastro.nome->displayText(), QStringLiteral("João"));
        QCOMPARE(cadastro.usuario->displayText(), QStringLiteral("joão"));
    }

    void link_da_janela_de_login_abre_uma_janela_modal_e_nova_a_cada_vez() {
        t::BancoTeste banco_teste;
        saldora::startup::JanelaLogin login;
        login.construir({});
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        auto* link = login.findChild<QPushButton*>(QStringLiteral("botao_cadastro"));
        m::Gravador gravador;

        QTest::mouseClick(link, Qt::LeftButton);
        QPointer<QWidget> janela = t::janela("janela_cadastro");
        QVERIFY(janela && janela->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(janela));
        // The login window takes no input meanwhile: with an empty account
        // table its login button would show a box.
        t::clicar_pela_janela(login.findChild<QPushButton*>(QStringLiteral("botao_login")));
        QVERIFY(gravador.mensagens().empty());

        // Leaves something behind in the first window, so that the empty entry checked in the
        // second one proves a new window and not the old one shown again.
        t::digitar(janela->findChild<QLineEdit*>(QStringLiteral("nome_cli_conciliacao")), "Ana");
        janela->close();
        t::apagar_janelas_fechadas();
        QVERIFY(!janela);
        QVERIFY(!QApplication::activeModalWidget());

        // The same kind of click that the modal window held back above must get through now that
        // it is closed.
        t::clicar_pela_janela(link);
        janela = t::janela("janela_cadastro");
        QVERIFY(janela);
        QVERIFY(janela->findChild<QLineEdit*>(QStringLiteral("nome_cli_conciliacao"))
                    ->text()
                    .isEmpty());
        janela->close();
        t::apagar_janelas_fechadas();
        QVERIFY(gravador.mensagens().empty());
    }

    // Both rows expect the same single box. With the fields empty this fixes the order of the
    // steps: the connection is tried before the entries are checked, otherwise the second row
    // would show the empty-field notice.
    void banco_inalcancavel_so_mostra_o_aviso_da_conexao_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::newRow("campos preenchidos") << "Ana Souza"
                                            << "ana"
                                            << "segredo";
        QTest::newRow("campos vazios") << QString() << QString() << QString();
    }
    void banco_inalcancavel_so_mostra_o_aviso_da_conexao() {
        QFETCH(QString, nome);
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        // The only test here without a test database: the connection data point at a server that
        // cannot be reached, and must be set before the save click, which is what connects.
        banco::definir_dados_conexao(t::servidor_inalcancavel());
        Cadastro cadastro;
        cadastro.preencher(nome, usuario, senha);
        m::Gravador gravador;
        cadastro.clicar("botao_salvar");
        // Deletes whatever the click may have closed. Without this step a window that was closed
        // but not yet deleted would still be held by the pointer; after it, the checks below show
        // that the window really stayed open. The refusal tests below repeat it for the same
        // reason.
        t::apagar_janelas_fechadas();
        QCOMPARE(t::sem_detalhes(gravador.mensagens()),
                 std::vector<m::Mensagem>{t::aviso_sem_conexao()});
        QVERIFY(cadastro.janela && cadastro.janela->isVisible());
        QCOMPARE(cadastro.valores(), (std::vector<QString>{nome, usuario, senha}));
    }

    // Each entry is left empty alone and then all together; one empty entry is enough for the
    // notice, and three of them still give one box, not three.
    void campo_vazio_avisa_e_nao_grava_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::newRow("nome") << QString() << "ana"
                              << "segredo";
        QTest::newRow("usuario") << "Ana Souza" << QString() << "segredo";
        QTest::newRow("senha") << "Ana Souza"
                               << "ana" << QString();
        QTest::newRow("todos") << QString() << QString() << QString();
    }
    void campo_vazio_avisa_e_nao_grava() {
        QFETCH(QString, nome);
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        t::BancoTeste banco_teste;
        Cadastro cadastro;
        cadastro.preencher(nome, usuario, senha);
        m::Gravador gravador;
        cadastro.clicar("botao_salvar");
        t::apagar_janelas_fechadas();
        QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{campo_vazio});
        QVERIFY(cadastro.janela && cadastro.janela->isVisible());
        QCOMPARE(cadastro.valores(), (std::vector<QString>{nome, usuario, senha}));
        QVERIFY(banco_teste.linhas().empty());
    }

    // A login with a character that cannot be seen or that turns the text
    // is refused with the reason, and nothing is written.
    void usuario_com_caractere_invisivel_e_recusado_data() {
        // Both logins look like "carla" on the screen. The first has a zero-width space after it;
        // the second starts with the right-to-left override, which makes the stored letters
        // "alrac" read backwards.
        QTest::addColumn<QString>("usuario");
        QTest::newRow("largura zero") << QString::fromUtf8("carla\u200b");
        QTest::newRow("direita para a esquerda") << QString::fromUtf8("\u202ealrac");
    }
    void usuario_com_caractere_invisivel_e_recusado() {
        QFETCH(QString, usuario);
        t::BancoTeste banco_teste;
        Cadastro cadastro;
        cadastro.preencher(QStringLiteral("Carla"), usuario, QStringLiteral("segredo"));
        m::Gravador gravador;
        cadastro.clicar("botao_salvar");
        t::apagar_janelas_fechadas();
        // The expected text comes from the same function that states the reason, so this test
        // checks that the window passes the reason on, not how it is worded. Dereferencing it
        // requires that the function does refuse this login.
        const m::Mensagem recusa{m::Tipo::aviso, "Aviso do sistema",
                                 *saldora::banco::login_recusado(usuario.toStdString())};
        QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{recusa});
        QVERIFY(cadastro.janela && cadastro.janela->isVisible());
        QVERIFY(banco_teste.linhas().empty());
    }

    // Against the account "Ana Souza" / "ana": the same name or login name is
    // refused, and the window keeps what was typed. Equality is exact: a
    // trailing blank or another letter case is another name, and everything
    // is stored as typed.
    void nome_ou_usuario_de_outra_conta_data() {
        // The first two rows share only one of the values with the existing account, which shows
        // that either one suffices for a refusal. In the accepted rows both values differ from the
        // account's, though only by a blank or by case.
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<bool>("recusado");
        QTest::newRow("mesmo nome") << "Ana Souza"
                                    << "ana.nova" << true;
        QTest::newRow("mesmo usuario") << "Ana Nova"
                                       << "ana" << true;
        QTest::newRow("ambos") << "Ana Souza"
                               << "ana" << true;
        QTest::newRow("nome com branco") << "Ana Souza "
                                         << "ana " << false;
        QTest::newRow("nome em maiusculas") << "ANA SOUZA"
                                            << "Ana" << false;
        QTest::newRow("branco no inicio") << " Ana Souza"
                                          << " ana" << false;
    }
    void nome_ou_usuario_de_outra_conta() {
        QFETCH(QString, nome);
        QFETCH(QString, usuario);
        QFETCH(bool, recusado);
        t::BancoTeste banco_teste;
        // Inserted before the window saves, so this account is the first row and the one just
        // registered is linhas[1].
        banco_teste.inserir_conta("Ana Souza", "ana", "antiga");
        Cadastro cadastro;
        cadastro.preencher(nome, usuario, QStringLiteral("nova"));
        m::Gravador gravador;
        cadastro.clicar("botao_salvar");
        if (recusado) {
            t::apagar_janelas_fechadas();
            QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{duplicado});
            QVERIFY(cadastro.janela && cadastro.janela->isVisible());
            QCOMPARE(cadastro.valores(), (std::vector<QString>{nome, usuario, "nova"}));
            QCOMPARE(banco_teste.linhas().size(), std::size_t{1});
            return;
        }
        // The success box comes after the window has been deleted, so the event loop has to keep
        // running until it is recorded; comparing straight after the click could see no box yet.
        QTRY_COMPARE(gravador.mensagens(), std::vector<m::Mensagem>{salvo});
        const auto linhas = banco_teste.linhas();
        QCOMPARE(linhas.size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(linhas[1].nome), nome);
        QCOMPARE(QString::fromStdString(linhas[1].usuario), usuario);
    }

    void caracteres_da_linguagem_de_consulta_sao_testados_e_gravados_como_digitados() {
        t::BancoTeste banco_teste;
        // The name typed below begins with this account's whole name. Quoting that ended the value
        // early could take it for a duplicate, or fail, where the full text is a new name.
        banco_teste.inserir_conta("O'Brien", "obrien", "x");
        const QString nome = QStringLiteral("O'Brien \"Zé\"; drop table usuario; --");
        // The doubled backslash is one character in the value. Together with the quote and the
        // wildcards it must come back unchanged from the table.
        const QString usuario = QStringLiteral("o'b\\r%_*");
        const QString senha = QStringLiteral("' or '1'='1");
        {
            Cadastro cadastro;
            cadastro.preencher(nome, usuario, senha);
            m::Gravador gravador;
            cadastro.clicar("botao_salvar");
            QTRY_COMPARE(gravador.mensagens(), std::vector<m::Mensagem>{salvo});
        }
        const auto linhas = banco_teste.linhas();
        QCOMPARE(linhas.size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(linhas[1].nome), nome);
        QCOMPARE(QString::fromStdString(linhas[1].usuario), usuario);
        {
            m::Gravador gravador;
            // Signing in with the typed password returns the id of the new row, which shows that
            // the password too was taken literally and protected as typed.
            QVERIFY(banco::Login_BD(usuario.toStdString(), senha.toStdString()) ==
                    linhas[1].id_usuario);
            QVERIFY(gravador.mensagens().empty());
        }
        // The same values again are now a duplicate, found by plain equality.
        Cadastro cadastro;
        // Only the name is new, so the refusal can come from nothing but the login. The password
        // plays no part in the duplicate test.
        cadastro.preencher(QStringLiteral("Outro"), usuario, senha);
        m::Gravador gravador;
        cadastro.clicar("botao_salvar");
        t::apagar_janelas_fechadas();
        QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{duplicado});
    }

    void salvar_apaga_a_janela_antes_da_caixa_e_a_conta_entra() {
        t::BancoTeste banco_teste;
        banco_teste.inserir_conta("Bia Lima", "bia", "outra");
        Cadastro cadastro;
        cadastro.preencher(QStringLiteral("Ana Souza"), QStringLiteral("ana"),
                           QStringLiteral("segredo"));
        // Empty until a box is shown, so the check can tell three cases apart: no box, a box with
        // the window still there, and a box after it was deleted.
        std::optional<bool> janela_existia;
        // The callback runs at the moment of the box, the only time when the order of deletion and
        // box can be observed.
        m::Gravador gravador(
            [&](const m::Mensagem&) { janela_existia = t::janela("janela_cadastro") != nullptr; });
        cadastro.clicar("botao_salvar");
        QTRY_COMPARE(gravador.mensagens(), std::vector<m::Mensagem>{salvo});
        QCOMPARE(janela_existia, std::optional<bool>(false));
        QVERIFY(!cadastro.janela);
        QVERIFY(!QApplication::activeModalWidget());

        const auto linhas = banco_teste.linhas();
        QCOMPARE(linhas.size(), std::size_t{2});
        QCOMPARE(linhas[1].nome, std::string("Ana Souza"));
        QCOMPARE(linhas[1].usuario, std::string("ana"));
        // The password is kept protected, never as typed.
        QVERIFY(linhas[1].senha != "segredo");
        // Being different from the typed text would not be enough, since a damaged value differs
        // too; it must also have the form of a protected password, and the sign-in below must
        // accept it.
        QVERIFY(banco::e_hash_senha(linhas[1].senha));
        // Removes the success box, so that the last check speaks only of boxes raised by the
        // sign-in.
        gravador.limpar();
        QVERIFY(banco::Login_BD("ana", "segredo") == linhas[1].id_usuario);
        QVERIFY(gravador.mensagens().empty());
    }

    // Another desktop registers the same login name between this window's
    // duplicate test and its insert: its registration is under way (the
    // login's lock taken, its row not yet committed) when Salvar is clicked,
    // and commits once this insert waits on the lock. The insert then finds
    // the login taken and the window says so, as if its test had seen it.
    void registro_simultaneo_do_mesmo_usuario_e_recusado() {
        t::BancoTeste banco_teste;
        // A second connection plays the other desktop. It takes the lock and inserts its row, but
        // does not commit, so the row is invisible to the window's duplicate test, which passes.
        const banco::Conexao outro = banco::abrir_conexao(banco_teste.dados());
        QVERIFY(outro);
        QVERIFY(banco::iniciar_transacao(outro));
        QVERIFY(banco::travar_login(outro, "ana"));
        QVERIFY(banco::sucesso(banco::executar(
            outro, "insert into usuario (nome, usuario, senha) values ('Ana Lima', 'ana', 'x')")));
        Cadastro cadastro;
        cadastro.preencher(QStringLiteral("Ana Souza"), QStringLiteral("ana"),
                           QStringLiteral("segredo"));
        // The other desktop commits once this one waits on the lock, or once
        // the click is over without having waited (a registration that took
        // no lock), which the checks below then catch at once.
        std::atomic<bool> clicou = false;
        // The click blocks this thread while its insert waits on the lock, so the commit that
        // releases it has to come from another thread. The loop ends when a session of this
        // database is seen waiting on an advisory lock, when the click is over, or after a minute,
        // so the test cannot hang here. The filter on the database name keeps sessions of other
        // databases from counting.
        std::jthread confirmar([&] {
            const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!clicou && std::chrono::steady_clock::now() < limite &&
                   banco_teste
                           .executar("select count(*) from pg_stat_activity where datname = $1 "
                                     "and wait_event = 'advisory'",
                                     {banco_teste.dados().banco})
                           .at(0)
                           .at(0) == "0") {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // The result is not checked here: a commit that failed would leave the other desktop's
            // row missing from the table, which the last checks notice.
            static_cast<void>(banco::confirmar_transacao(outro));
        });
        m::Gravador gravador;
        cadastro.clicar("botao_salvar");
        // Set before the join; otherwise, had the click never waited on the lock, the loop would
        // go on for its whole minute. The join then comes before any check, because a failed check
        // returns from the test at once and the table may only be read after the commit.
        clicou = true;
        confirmar.join();
        t::apagar_janelas_fechadas();
        QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{duplicado});
        QVERIFY(cadastro.janela && cadastro.janela->isVisible());
        QCOMPARE(cadastro.valores(), (std::vector<QString>{"Ana Souza", "ana", "segredo"}));
        const auto linhas = banco_teste.linhas();
        // The one row is the other desktop's, so the refused registration left nothing behind.
        QCOMPARE(linhas.size(), std::size_t{1});
        QCOMPARE(linhas[0].nome, std::string("Ana Lima"));
    }

    void insercao_recusada_mostra_duas_caixas_e_mantem_a_janela() {
        t::BancoTeste banco_teste;
        // The constraint lets the duplicate test pass and makes the server refuse this name only
        // at the insert. Two boxes follow, in this order: the server's reason, then the window's
        // own notice.
        banco_teste.executar(
            "alter table usuario add constraint nome_permitido check (nome <> 'Recusado')");
        Cadastro cadastro;
        cadastro.preencher(QStringLiteral("Recusado"), QStringLiteral("rec"),
                           QStringLiteral("segredo"));
        m::Gravador gravador;
        cadastro.clicar("botao_salvar");
        t::apagar_janelas_fechadas();
        const std::vector<m::Mensagem>& caixas = gravador.mensagens();
        QCOMPARE(caixas.size(), std::size_t{2});
        QCOMPARE(caixas[0].tipo, m::Tipo::erro);
        QCOMPARE(caixas[0].titulo, std::string("Aviso do sistema"));
        // Only the start is fixed; the rest is the server's text, in which the constraint's name
        // must appear so that the user sees the actual reason.
        QVERIFY2(caixas[0].texto.starts_with(
                     t::recusa_do_servidor("Ocorreu um problema para salvar o cliente.\n")),
                 caixas[0].texto.c_str());
        QVERIFY(caixas[0].texto.find("nome_permitido") != std::string::npos);
        QCOMPARE(caixas[1], nao_salvo);
        QVERIFY(cadastro.janela && cadastro.janela->isVisible());
        QCOMPARE(cadastro.valores(), (std::vector<QString>{"Recusado", "rec", "segredo"}));
        QVERIFY(banco_teste.linhas().empty());
    }

    void consulta_de_duplicados_com_falha_mostra_o_erro() {
        t::BancoTeste banco_teste;
        // With the column renamed, the query for duplicates itself fails, before any insert. A
        // single box is expected, unlike the failed insert, which shows two.
        banco_teste.executar("alter table usuario rename column nome to nome_completo");
        Cadastro cadastro;
        cadastro.preencher(QStringLiteral("Ana Souza"), QStringLiteral("ana"),
                           QStringLiteral("segredo"));
        m::Gravador gravador;
        cadastro.clicar("botao_salvar");
        t::apagar_janelas_fechadas();
        QCOMPARE(gravador.mensagens().size(), std::size_t{1});
        const m::Mensagem& caixa = gravador.mensagens()[0];
        QCOMPARE(caixa.tipo, m::Tipo::erro);
        QCOMPARE(caixa.titulo, std::string("Aviso do sistema"));
        QVERIFY2(
            caixa.texto.starts_with(t::recusa_do_servidor("Ocorreu um erro durante o processo.\n")),
            caixa.texto.c_str());
        // This is PostgreSQL's English wording, so the test needs a server that answers in
        // English.
        QVERIFY(caixa.texto.find("column \"nome\" does not exist") != std::string::npos);
        // Error texts from libpq end in a line break, which must not reach the box. The prefix
        // checked above guarantees that the text is not empty, as back() requires.
        QVERIFY(caixa.texto.back() != '\n');
        QVERIFY(cadastro.janela && cadastro.janela->isVisible());
        QCOMPARE(cadastro.valores(), (std::vector<QString>{"Ana Souza", "ana", "segredo"}));
    }

    // The store's box says why; the window adds none of its own.
    void commit_recusado_mostra_so_a_caixa_do_banco_e_mantem_a_janela() {
        t::BancoTeste banco_teste;
        // The refusal comes at the last step, after the insert was accepted. The empty table at
        // the end shows that the inserted row did not survive the refused commit.
        banco_teste.recusar_commits();
        Cadastro cadastro;
        cadastro.preencher(QStringLiteral("Ana Souza"), QStringLiteral("ana"),
                           QStringLiteral("segredo"));
        m::Gravador gravador;
        cadastro.clicar("botao_salvar");
        t::apagar_janelas_fechadas();
        QCOMPARE(gravador.mensagens().size(), std::size_t{1});
        QVERIFY(gravador.mensagens()[0].texto.find("recusado no commit") != std::string::npos);
        QVERIFY(cadastro.janela && cadastro.janela->isVisible());
        QCOMPARE(cadastro.valores(), (std::vector<QString>{"Ana Souza", "ana", "segredo"}));
        QVERIFY(banco_teste.linhas().empty());
    }

    void fechar_e_caixa_de_fechar_descartam_tudo_data() {
        QTest::addColumn<QString>("como");
        QTest::newRow("Fechar") << "botao";
        QTest::newRow("caixa de fechar") << "caixa";
        QTest::newRow("Escape numa entrada") << "escape";
    }
    void fechar_e_caixa_de_fechar_descartam_tudo() {
        QFETCH(QString, como);
        t::BancoTeste banco_teste;
        // Created before the window and kept after it, so a box raised while the window is being
        // destroyed would be recorded as well.
        m::Gravador gravador;
        {
            Cadastro cadastro;
            cadastro.preencher(QStringLiteral("Ana Souza"), QStringLiteral("ana"),
                               QStringLiteral("segredo"));
            if (como == "botao") {
                cadastro.clicar("botao_fechar");
            } else if (como == "escape") {
                // The key goes to the password entry, not to the window, so the entry must let it
                // through for the window to close.
                QTest::keyClick(
                    cadastro.janela->findChild<QLineEdit*>(QStringLiteral("senha_cli_conciliacao")),
                    Qt::Key_Escape);
            } else {
                cadastro.janela->close();  // what the window manager's close box sends
            }
            // Has to come before the deletion below: the closed window is hidden at once but still
            // exists, and dereferencing the pointer afterwards would use a null one.
            QVERIFY(!cadastro.janela->isVisible());
            t::apagar_janelas_fechadas();
            QVERIFY(!cadastro.janela);
            QVERIFY(!QApplication::activeModalWidget());
        }
        QVERIFY(gravador.mensagens().empty());
        QVERIFY(banco_teste.linhas().empty());
        // A window opened afterwards starts empty, so the discarded values were not kept anywhere
        // for the next registration.
        Cadastro nova;
        QCOMPARE(nova.valores(), (std::vector<QString>{{}, {}, {}}));
    }
};

// Creates the application object that widgets need and runs the slots. The include after it brings
// in the meta-object code of the class, which is needed because a class with Q_OBJECT is defined
// in this source file and not in a header.
QTEST_MAIN(TesteCadastro)
#include "cadastro_cli_test.moc"
