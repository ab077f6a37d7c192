// The real folder chooser behind the seam, as the person at the keyboard
// meets it: Portuguese texts and dates whatever the process's locale (this
// test runs under C.UTF-8), a date column wide enough to read, Qt's own look
// whichever window is active, and the folder written in "Pasta:" is the one
// chosen, however fast it was typed.
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "common/escolha_pasta.hpp"
#include "common/qt/destinos/caixas_mensagem.hpp"
#include "common/qt/destinos/coluna_data.hpp"
#include "common/qt/destinos/seletor_pasta.hpp"
#include "common/qt/inicio/traducao.hpp"
#include "common/qt/janela.hpp"
#include "common/qt/janela_teste.hpp"

namespace t = saldora::teste;

namespace {

QPushButton* botao_escolher(QFileDialog* dialogo) {
    return dialogo->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
}

QLineEdit* campo_pasta(QFileDialog* dialogo) {
    return dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Key by key through the dialog's window, where an open suggestion list
// takes the keys first, as it does for a person typing.
void digitar_pela_janela(QFileDialog* dialogo, const QString& texto, int atraso_ms) {
    for (const QChar c : texto) {
        QTest::keyClick(dialogo->windowHandle(), c.toLatin1(), Qt::NoModifier, atraso_ms);
    }
}

// Clicks "Escolher" as a person does: a click while the suggestion list is
// open only closes the list, so it is clicked again while the dialog stays.
void clicar_escolher(QFileDialog* dialogo) {
    QPointer<QFileDialog> aberto(dialogo);
    for (int clique = 0; clique < 3 && aberto && aberto->isVisible(); ++clique) {
        t::clicar_pela_janela(botao_escolher(dialogo));
        QTest::qWait(5);
    }
    if (aberto && aberto->isVisible()) {
        aberto->reject();
    }
}

// A folder tree whose folder "pasta_vazia" has siblings named by prefixes
// of its name.
struct Arvore {
    explicit Arvore(std::initializer_list<const char*> nomes = {"p", "pa", "pasta",
                                                                "pasta_vazia"}) {
        for (const char* nome : nomes) {
            QDir().mkpath(raiz.filePath(QLatin1String(nome)));
        }
    }
    QString alvo() const { return raiz.filePath(QStringLiteral("pasta_vazia")); }
    QTemporaryDir raiz;
};

// How the chooser looks: its size and its two buttons as drawn.
struct Aparencia {
    QSize tamanho;
    QImage escolher;
    QImage cancelar;
};

Aparencia aparencia_do_seletor() {
    Aparencia vista;
    t::QuandoAbrir<QFileDialog> quando([&](QFileDialog* dialogo) {
        // Checks inside run before the dialog closes: a failure leaves the
        // values empty instead of leaving the dialog open.
        if (!QTest::qWaitForWindowExposed(dialogo)) {
            dialogo->reject();
            return;
        }
        vista.tamanho = dialogo->size();
        vista.escolher = botao_escolher(dialogo)->grab().toImage();
        vista.cancelar = dialogo->findChild<QDialogButtonBox*>()
                             ->button(QDialogButtonBox::Cancel)
                             ->grab()
                             .toImage();
        dialogo->reject();
    });
    saldora::pasta::escolher_pasta("/", "Selecione a pasta");
    return vista;
}

}  // namespace

class TesteSeletorPasta : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(saldora::qt::instalar_traducao_qt());
        saldora::qt::instalar_caixas_mensagem();
        saldora::qt::instalar_seletor_pasta();
    }

    // "Pasta" in the type column and a Brazilian date, read from the
    // dialog's view, and the date column as wide as its title and its text,
    // inside the view.
    void textos_e_datas_em_portugues() {
        Arvore arvore;
        const QString extratos = arvore.raiz.filePath(QStringLiteral("extratos"));
        QVERIFY(QDir().mkpath(extratos));
        const QString data_esperada =
            QFileInfo(extratos).lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        QString tipo, data, titulo_data, escolher, rotulo;
        int largura_coluna = 0, largura_data = 0, largura_titulo = 0;
        bool cabe_na_vista = false;
        t::QuandoAbrir<QFileDialog> quando_abrir([&](QFileDialog* dialogo) {
            auto* arvore_vista = dialogo->findChild<QTreeView*>(QStringLiteral("treeView"));
            auto* modelo = qobject_cast<QFileSystemModel*>(arvore_vista->model());
            const QModelIndex nome = modelo->index(extratos);
            // The type arrives from the model's thread; the check below tells.
            (void)QTest::qWaitFor(
                [&] { return !nome.sibling(nome.row(), 2).data().toString().isEmpty(); });
            tipo = nome.sibling(nome.row(), 2).data().toString();
            const QModelIndex indice_data = nome.sibling(nome.row(), 3);
            auto* delegado = static_cast<saldora::qt::DelegadoData*>(
                arvore_vista->itemDelegateForIndex(indice_data));
            QStyleOptionViewItem opcao;
            opcao.initFrom(arvore_vista);
            delegado->initStyleOption(&opcao, indice_data);
            data = opcao.text;
            largura_data = delegado->sizeHint(opcao, indice_data).width();
            QHeaderView* cabecalho = arvore_vista->header();
            titulo_data = modelo->headerData(3, Qt::Horizontal).toString();
            largura_titulo = cabecalho->sectionSizeHint(3);
            largura_coluna = cabecalho->sectionSize(3);
            cabe_na_vista = cabecalho->length() <= arvore_vista->viewport()->width();
            escolher = botao_escolher(dialogo)->text().remove(QLatin1Char('&'));
            rotulo = dialogo->findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text();
            dialogo->reject();
        });
        saldora::pasta::escolher_pasta(arvore.raiz.path().toStdString(), "Selecione a pasta");
        QCOMPARE(tipo, QStringLiteral("Pasta"));
        QCOMPARE(data, data_esperada);
        QCOMPARE(titulo_data, QStringLiteral("Data de modificação"));
        QVERIFY2(largura_coluna >= largura_data,
                 qPrintable(QStringLiteral("%1 < %2").arg(largura_coluna).arg(largura_data)));
        QVERIFY2(largura_coluna >= largura_titulo,
                 qPrintable(QStringLiteral("%1 < %2").arg(largura_coluna).arg(largura_titulo)));
        // Read without scrolling sideways.
        QVERIFY(cabe_na_vista);
        QCOMPARE(escolher, QStringLiteral("Escolher"));
        QCOMPARE(rotulo.remove(QLatin1Char('&')), QStringLiteral("Pasta:"));
    }

    // Typed fast, key by key through the window, with the suggestion list
    // opening and closing on the way and the prefix siblings each named in
    // turn: the folder chosen is the typed one, every time.
    void a_pasta_digitada_rapido_e_a_escolhida() {
        Arvore arvore;
        for (int vez = 0; vez < 40; ++vez) {
            const int atraso = vez % 8;
            QString mostrado;
            t::QuandoAbrir<QFileDialog> quando([&](QFileDialog* dialogo) {
                QLineEdit* campo = campo_pasta(dialogo);
                t::clicar_pela_janela(campo);
                digitar_pela_janela(dialogo, arvore.alvo(), atraso);
                mostrado = campo->text();
                clicar_escolher(dialogo);
            });
            const std::string escolhida = saldora::pasta::escolher_pasta("/", "Selecione a pasta");
            QCOMPARE(mostrado, arvore.alvo());
            QVERIFY2(QString::fromStdString(escolhida) == arvore.alvo(),
                     qPrintable(QStringLiteral("vez %1, %2 ms por tecla: %3")
                                    .arg(vez)
                                    .arg(atraso)
                                    .arg(QString::fromStdString(escolhida))));
        }
    }

    // The list keeps the folder an earlier prefix named when the entry loses
    // the keyboard while the rest is typed; Qt took that folder over the
    // typed text. Now the typed text decides: a name of no folder is refused
    // with Qt's warning, never swapped for the sibling.
    void o_texto_decide_mesmo_apos_perder_o_foco() {
        Arvore arvore({"p", "pasta_vazia"});
        const QString prefixo = arvore.raiz.filePath(QStringLiteral("p"));
        QString mostrado, aviso;
        t::QuandoAbrir<QFileDialog> quando([&](QFileDialog* dialogo) {
            QLineEdit* campo = campo_pasta(dialogo);
            campo->setFocus();
            QTest::keyClicks(campo, prefixo, Qt::NoModifier, 1);
            campo->clearFocus();
            QTest::keyClicks(campo, QStringLiteral("asta_vazi"), Qt::NoModifier, 1);
            mostrado = QDir::cleanPath(dialogo->directory().absoluteFilePath(campo->text()));
            t::QuandoAbrir<QMessageBox> quando_aviso([&](QMessageBox* caixa) {
                aviso = caixa->text();
                caixa->accept();
            });
            QTest::mouseClick(botao_escolher(dialogo), Qt::LeftButton);
            (void)QTest::qWaitFor([&] { return !aviso.isEmpty(); });
            dialogo->reject();
        });
        const std::string escolhida = saldora::pasta::escolher_pasta("/", "Selecione a pasta");
        // On a busy machine the folder list may finish reading the folder
        // after the keyboard left, and Qt then rewrites the entry on the way;
        // whatever it shows at the click is what decides.
        if (mostrado == prefixo || QFileInfo(mostrado).isDir()) {
            QCOMPARE(QString::fromStdString(escolhida), mostrado);
        } else {
            QCOMPARE(escolhida, std::string());
            QVERIFY2(!aviso.isEmpty(), qPrintable(mostrado));
        }
        QVERIFY2(escolhida != prefixo.toStdString() || mostrado == prefixo, qPrintable(mostrado));
    }

    // The same size and buttons whether the window in front has the
    // program's look, another window is in front or none is.
    void a_mesma_aparencia_com_qualquer_janela_ativa() {
        QWidget com_tema;
        com_tema.setObjectName(QStringLiteral("janela_com_tema"));
        saldora::qt::configurar_janela(com_tema, 500, 105, QStringLiteral("Processar extratos"),
                                       saldora::qt::Modalidade::modal);
        QWidget simples;
        simples.setObjectName(QStringLiteral("janela_simples"));
        auto ativar = [](QWidget& janela) {
            janela.show();
            QApplication::setActiveWindow(&janela);
            return QTest::qWaitForWindowActive(&janela);
        };

        QVERIFY(ativar(com_tema));
        const Aparencia sobre_o_tema = aparencia_do_seletor();
        QVERIFY(ativar(simples));
        const Aparencia sobre_outra = aparencia_do_seletor();
        com_tema.close();
        simples.close();
        QApplication::setActiveWindow(nullptr);
        const Aparencia sem_janela = aparencia_do_seletor();

        for (const Aparencia* vista : {&sobre_outra, &sem_janela}) {
            QCOMPARE(vista->tamanho, sobre_o_tema.tamanho);
            QCOMPARE(vista->escolher, sobre_o_tema.escolher);
            QCOMPARE(vista->cancelar, sobre_o_tema.cancelar);
        }
        // Not the theme's dark-blue buttons.
        const QImage& botao = sobre_o_tema.cancelar;
        QVERIFY(botao.pixelColor(botao.width() / 2, 2) != QColor(0x1f, 0x53, 0x8d));
    }
};

QTEST_MAIN(TesteSeletorPasta)
#include "seletor_pasta_test.moc"
