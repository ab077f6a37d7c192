// The Qt destinations of the seams: a message opens a modal QMessageBox of
// its kind with its title, text and one OK button, and returns once it is
// dismissed; the folder chooser opens Qt's folder dialog at the start folder
// with the title and yields empty text when cancelled.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/escolha_pasta.hpp"
#include "common/mensagens.hpp"
#include "common/qt/destinos/caixas_mensagem.hpp"
#include "common/qt/destinos/largura_titulo.hpp"
#include "common/qt/destinos/seletor_pasta.hpp"
#include "common/qt/inicio/traducao.hpp"
#include "common/qt/janela_teste.hpp"

namespace m = saldora::mensagens;
using saldora::teste::QuandoAbrir;

namespace {

// What a callback copies from the box while it is open, because the box is gone once the message
// call returns. The checks come after that call, since a failed QVERIFY or QCOMPARE inside the
// callback would leave only the callback. The defaults match no expected box, so a callback that
// never ran fails the test.
struct CaixaVista {
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    QString titulo;
    QString texto;
    int botoes = 0;
    bool modal = false;
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows of the
// one it is named after. The calls under test block while their dialog is open, so the QuandoAbrir
// that will inspect and dismiss it is created before the call. A callback that left its dialog
// open would keep the test from going on.
class TesteCaixasQt : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the others, and a failure here keeps them from running. It
    // connects the message and folder calls to the Qt dialogs that the tests wait for.
    void initTestCase() {
        QVERIFY(saldora::qt::instalar_traducao_qt());
        saldora::qt::instalar_caixas_mensagem();
        saldora::qt::instalar_seletor_pasta();
    }

    // No window has been built in this process: the box alone has the
    // program's font, as the boxes shown before the login window do.
    void caixa_antes_de_qualquer_janela_tem_a_fonte_do_programa() {
        QString familia;
        int pixels = 0;
        QuandoAbrir<QMessageBox> quando([&](QMessageBox* caixa) {
            // QFontInfo reports the font actually in use, not the one asked for, so a Roboto that
            // failed to load would show up as another family. The label is found by the object
            // name that QMessageBox gives its text.
            const QFontInfo fonte(
                caixa->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->font());
            familia = fonte.family();
            pixels = fonte.pixelSize();
            QTest::mouseClick(caixa->button(QMessageBox::Ok), Qt::LeftButton);
        });
        m::aviso("Aviso do sistema", "Arquivo de configuração ausente.");
        QCOMPARE(familia, QStringLiteral("Roboto"));
        QCOMPARE(pixels, 13);
    }

    void caixa_de_cada_tipo_data() {
        // Both enums travel as int, which a test column takes without a metatype declaration, and
        // are cast back in the test.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("icone");
        QTest::newRow("aviso") << int(m::Tipo::aviso) << int(QMessageBox::Warning);
        QTest::newRow("erro") << int(m::Tipo::erro) << int(QMessageBox::Critical);
        QTest::newRow("informacao") << int(m::Tipo::informacao) << int(QMessageBox::Information);
    }
    void caixa_de_cada_tipo() {
        QFETCH(int, tipo);
        QFETCH(int, icone);
        CaixaVista vista;
        QuandoAbrir<QMessageBox> quando([&](QMessageBox* caixa) {
            vista = {caixa->icon(), caixa->windowTitle(), caixa->text(),
                     static_cast<int>(caixa->buttons().size()), caixa->isModal()};
            QTest::mouseClick(caixa->button(QMessageBox::Ok), Qt::LeftButton);
        });
        const std::string texto = "Processo concluido!\n\nVocê encontrará <b>a planilha</b>";
        switch (static_cast<m::Tipo>(tipo)) {
            case m::Tipo::aviso:
                m::aviso("Aviso do sistema", texto);
                break;
            case m::Tipo::erro:
                m::erro("Aviso dos sistema", texto);
                break;
            case m::Tipo::informacao:
                m::informacao("Aviso do sistema", texto);
                break;
        }
        QCOMPARE(int(vista.icone), icone);
        // Only the erro branch above passes the title with "dos", so the expected title depends on
        // the kind in the same way.
        QCOMPARE(vista.titulo, static_cast<m::Tipo>(tipo) == m::Tipo::erro
                                   ? QStringLiteral("Aviso dos sistema")
                                   : QStringLiteral("Aviso do sistema"));
        // Shown as plain text, markup-like characters included.
        QCOMPARE(vista.texto, QString::fromStdString(texto));
        QCOMPARE(vista.botoes, 1);
        QVERIFY(vista.modal);
    }

    // A box is wide enough for its title, as the system draws title bars,
    // and for its text: a short text does not cut the title, and a long
    // one is laid out whole. The longest of the program's titles is
    // measured with the title font's metrics, and is wider than the other.
    void caixa_cabe_o_titulo_e_o_texto_data() {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("texto");
        // In the two short rows the title is what needs the width; in the long one it is the text.
        QTest::newRow("curto") << "Aviso dos sistema"
                               << "Erro encontrado:\nNo such file";
        QTest::newRow("curto, o outro título") << "Aviso do sistema"
                                               << "O diretório especificado não existe.";
        QTest::newRow("longo")
            << "Aviso do sistema"
            << "Erro encontrado:\nA planilha C:\\users\\contador\\Documentos\\extratos de "
               "dezembro\\conciliação.xlsx está aberta em outro programa (por exemplo o Excel). "
               "Feche-a e clique em Executar de novo.";
    }
    void caixa_cabe_o_titulo_e_o_texto() {
        QFETCH(QString, titulo);
        QFETCH(QString, texto);
        QVERIFY(saldora::qt::largura_para_titulo(QStringLiteral("Aviso dos sistema")) >
                saldora::qt::largura_para_titulo(QStringLiteral("Aviso do sistema")));
        int largura = 0;
        bool texto_inteiro = false;
        QuandoAbrir<QMessageBox> quando([&](QMessageBox* caixa) {
            largura = caixa->width();
            const auto* rotulo = caixa->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            // The text is whole when the label is at least as tall as its text needs at the
            // label's present width, and its right edge lies inside the box.
            texto_inteiro = rotulo->height() >= rotulo->heightForWidth(rotulo->width()) &&
                            rotulo->geometry().right() < caixa->width();
            QTest::mouseClick(caixa->button(QMessageBox::Ok), Qt::LeftButton);
        });
        m::erro(titulo.toStdString(), texto.toStdString());
        QVERIFY2(largura >= saldora::qt::largura_para_titulo(titulo),
                 qPrintable(QStringLiteral("%1 < %2").arg(largura).arg(
                     saldora::qt::largura_para_titulo(titulo))));
        // The title's own text alone, in the title font, is narrower still.
        QVERIFY(largura > QFontMetrics(QFontDatabase::systemFont(QFontDatabase::TitleFont))
                              .horizontalAdvance(titulo));
        QVERIFY(texto_inteiro);
    }

    // Details add Qt's details button and stay out of the text.
    void caixa_com_detalhes() {
        CaixaVista vista;
        QString detalhes;
        QuandoAbrir<QMessageBox> quando([&](QMessageBox* caixa) {
            vista = {caixa->icon(), caixa->windowTitle(), caixa->text(),
                     static_cast<int>(caixa->buttons().size()), caixa->isModal()};
            detalhes = caixa->detailedText();
            QTest::mouseClick(caixa->button(QMessageBox::Ok), Qt::LeftButton);
        });
        m::informacao("Aviso do sistema", "Processo concluido!",
                      "a.pdf — tempo de leitura esgotado\nb.pdf — sem registro");
        QCOMPARE(vista.texto, QStringLiteral("Processo concluido!"));
        QCOMPARE(detalhes,
                 QStringLiteral("a.pdf — tempo de leitura esgotado\nb.pdf — sem registro"));
        // OK and the details button, against the single button of a box without details.
        QCOMPARE(vista.botoes, 2);
    }

    // Return closes a box with details, whichever button has the focus; it
    // never only shows the details.
    void enter_fecha_a_caixa_com_detalhes() {
        for (const bool foco_nos_detalhes : {false, true}) {
            bool fechou = false;
            QuandoAbrir<QMessageBox> quando([&](QMessageBox* caixa) {
                if (foco_nos_detalhes) {
                    for (QAbstractButton* b : caixa->buttons()) {
                        // The details button is recognised by its role, as its label is translated
                        // and changes when the details are shown or hidden.
                        if (caixa->buttonRole(b) == QMessageBox::ActionRole) {
                            b->setFocus();
                        }
                    }
                }
                // QDialog answers Return by clicking its default button, and an auto-default
                // button becomes the default when it takes the focus. That is how focus on the
                // details button could turn Return into a toggle of the details.
                QTest::keyClick(caixa, Qt::Key_Return);
                fechou = !caixa->isVisible();
                // If Return left the box open, OK closes it here, so the test ends with a failure
                // instead of waiting forever.
                if (!fechou) {
                    QTest::mouseClick(caixa->button(QMessageBox::Ok), Qt::LeftButton);
                }
            });
            m::informacao("Aviso do sistema", "Processo concluido!", "a.pdf — sem registro");
            QVERIFY2(fechou, foco_nos_detalhes ? "foco nos detalhes" : "foco inicial");
        }
    }

    // A message's actions are buttons beside OK, in order; the one pressed
    // runs its action over the box, which stays open until OK or Escape;
    // OK and Escape run none.
    void acoes_sao_botoes_ao_lado_do_ok_data() {
        // The object names of the buttons to press, separated by blanks and pressed in that order;
        // empty stands for OK alone and "escape" for the key. Action buttons are numbered from 1
        // in the order the message lists them, so "botao_acao_2 botao_acao_1" runs the folder's
        // action and then the spreadsheet's, giving "pastaplanilha".
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("executadas");
        QTest::newRow("Abrir planilha") << "botao_acao_1"
                                        << "planilha";
        QTest::newRow("Abrir pasta e planilha") << "botao_acao_2 botao_acao_1"
                                                << "pastaplanilha";
        QTest::newRow("OK") << ""
                            << "";
        QTest::newRow("Escape") << "escape"
                                << "";
    }
    void acoes_sao_botoes_ao_lado_do_ok() {
        QFETCH(QString, botao);
        QFETCH(QString, executadas);
        QStringList textos;
        // Points to the box only while it is open; the actions that read it run from clicks made
        // during that time.
        QMessageBox* aberta = nullptr;
        // This flag and the next start as true because the OK and Escape rows press no action and
        // so never set them.
        bool aberta_durante_acao = true;
        bool aberta_depois = true;
        QString feitas;
        QuandoAbrir<QMessageBox> quando([&](QMessageBox* caixa) {
            aberta = caixa;
            for (QAbstractButton* b : caixa->buttons()) {
                textos << b->text();
            }
            if (botao == QLatin1String("escape")) {
                QTest::keyClick(caixa, Qt::Key_Escape);
                return;
            }
            if (botao.isEmpty()) {
                QTest::mouseClick(caixa->button(QMessageBox::Ok), Qt::LeftButton);
                return;
            }
            for (const QString& nome : botao.split(QLatin1Char(' '))) {
                QTest::mouseClick(caixa->findChild<QPushButton*>(nome), Qt::LeftButton);
            }
            // Read after the actions and before the click on OK, which closes the box in any case.
            aberta_depois = caixa->isVisible();
            QTest::mouseClick(caixa->button(QMessageBox::Ok), Qt::LeftButton);
        });
        const auto acao = [&](const char* nome) {
            // The name is captured by value because the parameter ends when acao returns, before
            // the button is pressed. The rest is captured by reference and belongs to the test
            // function, which outlives the box.
            return [&, nome] {
                // Once false the flag stays false, so one action run with the box hidden or
                // covered by another modal window is enough to fail the row.
                aberta_durante_acao = aberta_durante_acao && aberta != nullptr &&
                                      aberta->isVisible() &&
                                      QApplication::activeModalWidget() == aberta;
                feitas += QString::fromUtf8(nome);
            };
        };
        m::informacao("Aviso do sistema", "Processo concluido!", "",
                      {{"Abrir planilha", acao("planilha")}, {"Abrir pasta", acao("pasta")}});
        // Sorted so that the comparison does not depend on the order in which buttons() returns
        // them.
        textos.sort();
        QCOMPARE(textos, (QStringList{"Abrir pasta", "Abrir planilha", "OK"}));
        QCOMPARE(feitas, executadas);
        QVERIFY(aberta_durante_acao);
        QVERIFY(aberta_depois);
    }

    void seletor_abre_na_pasta_inicial_e_cancelado_da_texto_vazio() {
        QString titulo;
        QString pasta;
        QString cancelar;
        bool so_pastas = false;
        QuandoAbrir<QFileDialog> quando([&](QFileDialog* dialogo) {
            titulo = dialogo->windowTitle();
            // Without a button box the text stays empty and the last check fails, instead of a
            // null pointer being followed. The label may carry an "&" marking its shortcut, which
            // that check removes.
            if (auto* botoes = dialogo->findChild<QDialogButtonBox*>()) {
                cancelar = botoes->button(QDialogButtonBox::Cancel)->text();
            }
            pasta = dialogo->directory().absolutePath();
            so_pastas = dialogo->fileMode() == QFileDialog::Directory;
            dialogo->reject();
        });
        const std::string escolhida = saldora::pasta::escolher_pasta("/", "Selecione a pasta");
        QCOMPARE(escolhida, std::string());
        QCOMPARE(titulo, QStringLiteral("Selecione a pasta"));
        QCOMPARE(pasta, QDir(QStringLiteral("/")).canonicalPath());  // "Z:/" under Wine
        QVERIFY(so_pastas);
        // Qt's own texts are in Portuguese like the rest of the interface.
        QCOMPARE(cancelar.remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
    }

    void seletor_devolve_a_pasta_escolhida() {
        QTemporaryDir temporaria;
        // A blank and accented letters in the name exercise the conversion of the path to
        // std::string and back.
        const QString alvo = temporaria.path() + QStringLiteral("/extratos ção");
        QVERIFY(QDir().mkpath(alvo));
        QuandoAbrir<QFileDialog> quando([&](QFileDialog* dialogo) {
            // The dialog was opened at "/". Moving it to the target and selecting nothing makes
            // the current folder the one accepted, and that folder has to exist already.
            dialogo->setDirectory(alvo);
            // QFileDialog declares accept() as protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialogo, "accept");
        });
        const std::string escolhida = saldora::pasta::escolher_pasta("/", "Selecione a pasta");
        // The chosen folder comes back with the system's own separators: on Windows "C:/a/b" is
        // expected as "C:\a\b", while on Linux the path is unchanged.
        QCOMPARE(QString::fromStdString(escolhida), QDir::toNativeSeparators(alvo));
    }
};

// Supplies main(), with the QApplication that the dialogs need. The moc output is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TesteCaixasQt)
#include "caixas_qt_test.moc"
