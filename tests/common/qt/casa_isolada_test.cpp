// The test run keeps away from the HOME of whoever runs it: Qt's per-user
// places all lie in the run's own HOME, and the real folder chooser, which
// records the folders it visited in Qt's own settings, records them there and
// not in the invoking user's ~/.config/QtProject.conf.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/escolha_pasta.hpp"
#include "common/qt/destinos/seletor_pasta.hpp"

namespace {

// Checks where Qt writes per-user data by comparing paths with the invoking user's home, which the
// environment passes in. initTestCase gates the rest: with no such home given, every test is
// skipped. One test asks QStandardPaths for its folders; the other drives a real chooser from a
// timer, then reads both settings files.
QString casa_original() { return qEnvironmentVariable("SALDORA_CASA_ORIGINAL"); }

// Compares cleaned text only, without resolving symlinks. The added slash keeps /home/ana2/x out
// of /home/ana, and a folder does not count as inside itself.
bool dentro_de(const QString& caminho, const QString& pasta) {
    return QDir::cleanPath(caminho).startsWith(QDir::cleanPath(pasta) + QLatin1Char('/'));
}

// A file that cannot be opened reads as empty, so a user without QtProject.conf passes the final
// check, while a missing file in the test's home fails the one before it.
QByteArray conteudo(const QString& caminho) {
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

}  // namespace

class TesteCasaIsolada : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (casa_original().isEmpty()) {
            QSKIP("fora do CTest: SALDORA_CASA_ORIGINAL não definido");
        }
        QVERIFY(QDir::homePath() != QDir(casa_original()).absolutePath());
    }

    void lugares_do_usuario_ficam_na_casa_do_teste() {
        const QString casa = QDir::homePath();
        for (const auto lugar :
             {QStandardPaths::ConfigLocation, QStandardPaths::GenericConfigLocation,
              QStandardPaths::AppDataLocation, QStandardPaths::GenericDataLocation,
              QStandardPaths::CacheLocation, QStandardPaths::GenericCacheLocation}) {
            const QString caminho = QStandardPaths::writableLocation(lugar);
            QVERIFY2(!dentro_de(caminho, casa_original()), qPrintable(caminho));
            // The bound is the parent of the home: with /tmp/t/casa, anything below /tmp/t passes,
            // so folders set beside the home are accepted too.
            QVERIFY2(dentro_de(caminho, QDir(casa).filePath(QStringLiteral(".."))),
                     qPrintable(caminho));
        }
    }

    void historico_do_seletor_fica_na_casa_do_teste() {
        QTemporaryDir temporaria;
        const QString visitada = temporaria.path() + QStringLiteral("/visitada");
        QVERIFY(QDir().mkpath(visitada));
        QTimer tentativa;
        // escolher_pasta blocks until the dialog closes, so the timer must act from inside the
        // dialog's event loop.
        QObject::connect(&tentativa, &QTimer::timeout, [&] {
            if (auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                tentativa.stop();
                dialogo->setDirectory(visitada);
                // accept() is protected in QFileDialog, hence the call by name.
                QMetaObject::invokeMethod(dialogo, "accept");
            }
        });
        tentativa.start(10);
        QCOMPARE(QString::fromStdString(saldora::pasta::escolher_pasta("/", "Selecione a pasta")),
                 visitada);

        const QString qt_do_teste = QSettings(QStringLiteral("QtProject")).fileName();
        QVERIFY2(conteudo(qt_do_teste).contains(visitada.toUtf8()), qPrintable(qt_do_teste));
        const QString qt_do_usuario =
            QDir(casa_original()).filePath(QStringLiteral(".config/QtProject.conf"));
        QVERIFY(!conteudo(qt_do_usuario).contains(visitada.toUtf8()));
    }
};

int main(int argc, char** argv) {
    QApplication aplicacao(argc, argv);
    saldora::qt::instalar_seletor_pasta();
    TesteCasaIsolada teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "casa_isolada_test.moc"
