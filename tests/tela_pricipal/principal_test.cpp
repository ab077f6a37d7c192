// The main window: its layout, the id it keeps, the exit paths that end the
// event loop, and the modal statement processing window it opens.
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "common/qt/janela_teste.hpp"
#include "tela_pricipal/tela_principal.hpp"

namespace t = saldora::teste;
using saldora::tela_pricipal::TelaPrincipal;

namespace {

// Looks the button up by object name through all descendants and yields null when there is none.
// The tests pass the result straight to a click, so a renamed button must be renamed here too.
QPushButton* botao(QWidget* janela, const char* nome) {
    return janela->findChild<QPushButton*>(QLatin1String(nome));
}

}  // namespace

class TestePrincipal : public QObject {
    Q_OBJECT

private slots:
    // Compares the window with a fixed table. The buttons are 50 high and start at y 25, 95 and
    // 165, which leaves gaps of 20. The 300 by 280 frame is larger than the 250 by 240 window.
    void janela_tem_o_tamanho_a_posicao_e_os_botoes_da_tabela() {
        TelaPrincipal tela(7);
        QWidget* janela = t::janela("janela_principal");
        QVERIFY(janela && janela->isVisible());
        QCOMPARE(tela.id_user, 7);
        QCOMPARE(janela->property("id_user"), QVariant(7));
        t::conferir_janela(*janela, {250, 240}, QStringLiteral("Saldora"));
        t::conferir_widgets(
            *janela, {
                         {"frame_principal", {0, 0}, {300, 280}, {}},
                         {"botao_processar",
                          {50, 25},
                          {150, 50},
                          QStringLiteral("Processar extratos\nbancarios")},
                         {"botao_minha_conta",
                          {50, 95},
                          {150, 50},
                          QStringLiteral("Alterar dados de\n acesso ao sistema")},
                         {"botao_sair", {50, 165}, {150, 50}, QStringLiteral("Sair do sistema")},
                     });
        QCOMPARE(janela->isModal(), false);
    }

    // Qt Test calls this before the slot of the same name without `_data`, then runs that slot
    // once per row.
    void sair_e_caixa_de_fechar_terminam_o_laco_data() {
        QTest::addColumn<bool>("pelo_botao");
        QTest::newRow("Sair do sistema") << true;
        QTest::newRow("caixa de fechar") << false;
    }
    void sair_e_caixa_de_fechar_terminam_o_laco() {
        QFETCH(bool, pelo_botao);
        TelaPrincipal tela(3);
        QWidget* janela = t::janela("janela_principal");
        bool guarda_disparou = false;
        // A zero timer fires only once the event loop runs, so the exit is requested from inside
        // `exec()`. Asked for earlier, it would have no loop to end.
        QTimer::singleShot(0, janela, [&] {
            if (pelo_botao) {
                QTest::mouseClick(botao(janela, "botao_sair"), Qt::LeftButton);
            } else {
                janela->close();  // what the window manager's close box sends
            }
        });
        QTimer guarda;
        guarda.setSingleShot(true);
        // Without this guard, an exit path that fails to end the loop would hang the test. After
        // 10 seconds it makes `exec()` return 1, which fails the comparison with 0.
        QObject::connect(&guarda, &QTimer::timeout, [&] {
            guarda_disparou = true;
            QCoreApplication::exit(1);
        });
        guarda.start(10000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!guarda_disparou);
        QVERIFY(!janela->isVisible());
    }

    void processar_abre_uma_janela_modal_que_bloqueia_a_principal() {
        TelaPrincipal tela(3);
        QWidget* principal = t::janela("janela_principal");
        QVERIFY(QTest::qWaitForWindowExposed(principal));
        // The click must return while the new window is still open. Opening it with a nested event
        // loop would block the test here.
        QTest::mouseClick(botao(principal, "botao_processar"), Qt::LeftButton);
        // `QPointer` turns null when the window is destroyed, which lets the later checks tell a
        // deleted window from a hidden one.
        QPointer<QWidget> processo = t::janela("janela_processo");
        QVERIFY(processo && processo->isVisible());
        QCOMPARE(processo->windowModality(), Qt::ApplicationModal);
        QCOMPARE(QApplication::activeModalWidget(), processo.data());

        // The main window takes no input meanwhile: a second click, sent to
        // the window as the window system would, opens nothing.
        t::clicar_pela_janela(botao(principal, "botao_processar"));
        // `topLevelWidgets()` also lists hidden windows, so a second one counts even if it was
        // never shown.
        int abertas = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            abertas += w->objectName() == QLatin1String("janela_processo") ? 1 : 0;
        }
        QCOMPARE(abertas, 1);

        QTest::mouseClick(botao(processo, "botao_fechar"), Qt::LeftButton);
        t::apagar_janelas_fechadas();
        QVERIFY(!processo);
        QVERIFY(!QApplication::activeModalWidget());

        // The main window takes input again and builds a fresh window.
        t::clicar_pela_janela(botao(principal, "botao_processar"));
        processo = t::janela("janela_processo");
        QVERIFY(processo);
        QVERIFY(processo->findChild<QLineEdit*>(QStringLiteral("diretorio"))->text().isEmpty());
        processo->close();
        t::apagar_janelas_fechadas();
        QVERIFY(!processo);
    }
};

QTEST_MAIN(TestePrincipal)
#include "principal_test.moc"
