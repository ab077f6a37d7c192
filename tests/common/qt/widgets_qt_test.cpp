// The shared window builders and the keyboard: a focused button shows its
// focus and is pressed by Return, Enter and Space (Return in an entry
// presses none), and Escape anywhere in a window runs its close action.
#include <map>

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "common/qt/janela.hpp"
#include "common/qt/widgets.hpp"

namespace q = saldora::qt;

namespace {

// A window with an entry, a push button and a link button, shown and active.
struct Janela {
    Janela() {
        q::configurar_janela(janela, 300, 120, QStringLiteral("Teclado"), q::Modalidade::principal);
        entrada = q::criar_entrada(&janela, "entrada", {10, 10});
        botao = q::criar_botao(&janela, "botao", QStringLiteral("Executar"), {10, 50});
        link = q::criar_botao_link(&janela, "link", QStringLiteral("Cadastre-se"), {160, 50});
        for (QPushButton* b : {botao, link}) {
            QObject::connect(b, &QPushButton::clicked, [this, b] { ++cliques[b]; });
        }
        janela.show();
        janela.activateWindow();
    }
    QWidget janela;
    QLineEdit* entrada = nullptr;
    QPushButton* botao = nullptr;
    QPushButton* link = nullptr;
    std::map<QPushButton*, int> cliques;
};

}  // namespace

class TesteWidgetsQt : public QObject {
    Q_OBJECT

private slots:
    void tecla_pressiona_o_botao_com_foco_data() {
        QTest::addColumn<int>("tecla");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Espaço") << int(Qt::Key_Space);
    }
    void tecla_pressiona_o_botao_com_foco() {
        QFETCH(int, tecla);
        Janela j;
        QVERIFY(QTest::qWaitForWindowActive(&j.janela));
        for (QPushButton* b : {j.botao, j.link}) {
            b->setFocus();
            QTest::keyClick(b, static_cast<Qt::Key>(tecla));
            QCOMPARE(j.cliques[b], 1);
        }
        j.entrada->setFocus();
        QTest::keyClick(j.entrada, Qt::Key_Return);
        QCOMPARE(j.cliques[j.botao], 1);
        QCOMPARE(j.cliques[j.link], 1);
    }

    // The focus changes how each button is drawn.
    void foco_do_teclado_aparece_nos_botoes() {
        Janela j;
        QVERIFY(QTest::qWaitForWindowActive(&j.janela));
        for (QPushButton* b : {j.botao, j.link}) {
            j.entrada->setFocus();
            const QImage sem_foco = b->grab().toImage();
            b->setFocus();
            QVERIFY(b->hasFocus());
            QVERIFY2(b->grab().toImage() != sem_foco, qPrintable(b->objectName()));
        }
    }

    void escape_roda_a_acao_de_fechar() {
        Janela j;
        int fechada = 0;
        q::fechar_com_escape(j.janela, [&] { ++fechada; });
        QTest::keyClick(j.entrada, Qt::Key_Escape);
        QTest::keyClick(j.botao, Qt::Key_Escape);
        QCOMPARE(fechada, 2);
        QTest::keyClick(j.entrada, Qt::Key_Escape, Qt::ShiftModifier);
        QTest::keyClick(j.entrada, Qt::Key_A);
        QCOMPARE(fechada, 2);
    }
};

QTEST_MAIN(TesteWidgetsQt)
#include "widgets_qt_test.moc"
