// A start's preparation through its real windows and lock: the preparing
// window opens soon after "Continuar" while a slow local database is made,
// with its text and a moving busy indicator, and the windows keep working;
// the preparation's boxes reach the user; a start that finds another one
// preparing waits with the preparing window, never asks where the accounts
// live, and goes on once the other one is done; closing the window while it
// waits ends the start. Boxes are recorded.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "banco/local/trava_preparo.hpp"
#include "common/mensagens.hpp"
#include "common/qt/janela_teste.hpp"
#include "startup/janela_preparo.hpp"
#include "startup/preparo_inicio.hpp"
#include "support/arquivos.hpp"

namespace cr = std::chrono;
namespace fs = std::filesystem;
namespace m = saldora::mensagens;
namespace t = saldora::teste;
using saldora::startup::preparar_inicio;
using saldora::startup::Preparo;

namespace {

const QString texto_preparo =
    QStringLiteral("Preparando o banco de dados do Saldora neste computador…");

// Runs `olhar` every 10 ms on the windows' thread while it lives.
class Vigia {
public:
    explicit Vigia(std::function<void()> olhar) {
        QObject::connect(&relogio_, &QTimer::timeout, std::move(olhar));
        relogio_.start(10);
    }

private:
    QTimer relogio_;
};

bool visivel(const char* nome) {
    QWidget* janela = t::janela(nome);
    return janela != nullptr && janela->isVisible();
}

// Waits on a worker thread until `liberado`, for at most 30 s.
void esperar_liberacao(const std::atomic<bool>& liberado) {
    const auto limite = cr::steady_clock::now() + cr::seconds(30);
    while (!liberado && cr::steady_clock::now() < limite) {
        std::this_thread::sleep_for(cr::milliseconds(10));
    }
}

}  // namespace

class TestePreparoInicio : public QObject {
    Q_OBJECT

private slots:
    // The first start: "Continuar" with the local database, whose making
    // takes long. The preparing window is there within 0.5 s, as laid out,
    // its indicator moving, while the making runs off the windows' thread.
    void janela_aparece_enquanto_o_banco_e_feito() {
        t::PastaTemporaria pasta("saldora-preparo");
        const fs::path ini = pasta.caminho() / "Saldora" / "saldora.ini";
        std::atomic<bool> liberado = false;
        int preparos = 0;
        bool no_fio_das_janelas = true;
        std::optional<cr::steady_clock::time_point> continuou;
        std::optional<cr::milliseconds> apareceu;
        bool conferida = false;
        QImage antes;
        int quadros_diferentes = 0;
        m::Gravador gravador;
        const Vigia vigia([&] {
            if (!continuou && visivel("janela_primeira_partida")) {
                continuou = cr::steady_clock::now();
                QTest::mouseClick(t::janela("janela_primeira_partida")
                                      ->findChild<QPushButton*>(QStringLiteral("botao_continuar")),
                                  Qt::LeftButton);
                return;
            }
            if (!continuou || liberado || !visivel("janela_preparo")) {
                return;
            }
            QWidget& janela = *t::janela("janela_preparo");
            if (!apareceu) {
                apareceu =
                    cr::duration_cast<cr::milliseconds>(cr::steady_clock::now() - *continuou);
            }
            if (!conferida) {
                conferida = true;
                t::conferir_janela(janela, {460, 100}, QStringLiteral("Saldora - preparando"));
                t::conferir_widgets(janela,
                                    {{"rotulo_preparo", {20, 16}, {420, 28}, texto_preparo}});
                auto* indicador =
                    janela.findChild<QProgressBar*>(QStringLiteral("indicador_preparo"));
                QVERIFY(indicador && indicador->isVisible());
                QCOMPARE(indicador->minimum(), indicador->maximum());
                QVERIFY(!visivel("janela_primeira_partida"));
                QVERIFY(QApplication::overrideCursor() &&
                        QApplication::overrideCursor()->shape() == Qt::WaitCursor);
            }
            const QImage quadro = janela.grab().toImage();
            quadros_diferentes += !antes.isNull() && quadro != antes;
            antes = quadro;
            if (quadros_diferentes >= 3) {
                liberado = true;
            }
        });
        const Preparo fim = preparar_inicio(ini, true, [&] {
            ++preparos;
            no_fio_das_janelas = QThread::currentThread() == QApplication::instance()->thread();
            esperar_liberacao(liberado);
            return true;
        });
        QCOMPARE(fim, Preparo::pronto);
        QCOMPARE(preparos, 1);
        QVERIFY(!no_fio_das_janelas);
        QVERIFY(conferida);
        QVERIFY2(apareceu && *apareceu <= cr::milliseconds(500),
                 apareceu ? std::to_string(apareceu->count()).c_str() : "never");
        QVERIFY2(quadros_diferentes >= 3, "the busy indicator does not move");
        QVERIFY(gravador.mensagens().empty());
        t::apagar_janelas_fechadas();
        QVERIFY(!t::janela("janela_preparo"));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // A box of the preparation opens on the windows' thread, over the
    // preparing window, and the start fails.
    void caixa_do_preparo_chega_ao_usuario() {
        t::PastaTemporaria pasta("saldora-preparo");
        const fs::path ini = pasta.caminho() / "saldora.ini";
        { std::ofstream(ini) << "host=127.0.0.1\nsenha=x\n"; }
        bool sobre_a_janela = false;
        bool no_fio_das_janelas = false;
        m::Gravador gravador([&](const m::Mensagem&) {
            sobre_a_janela = visivel("janela_preparo");
            no_fio_das_janelas = QThread::currentThread() == QApplication::instance()->thread();
        });
        const Preparo fim = preparar_inicio(ini, false, [] {
            std::this_thread::sleep_for(2 * saldora::startup::atraso_janela_preparo);
            m::aviso("Aviso do sistema", "O servidor do banco de dados local não iniciou.");
            return false;
        });
        QCOMPARE(fim, Preparo::falhou);
        QCOMPARE(gravador.mensagens(),
                 (std::vector<m::Mensagem>{{m::Tipo::aviso, "Aviso do sistema",
                                            "O servidor do banco de dados local não iniciou."}}));
        QVERIFY(sobre_a_janela);
        QVERIFY(no_fio_das_janelas);
    }

    // Another start holds the lock and has not written the settings yet:
    // this one shows the preparing window, never the first-start window,
    // and once the other one has written the settings and let the lock go,
    // makes its own use of the database ready and goes on. Closing the
    // preparing window while it waits ends the start instead.
    void segundo_inicio_espera_o_primeiro() {
        t::PastaTemporaria pasta("saldora-preparo");
        const fs::path ini = pasta.caminho() / "saldora.ini";
        for (const bool fechar : {false, true}) {
            std::optional<saldora::banco::TravaPreparo> primeiro(std::in_place, pasta.caminho());
            QVERIFY(primeiro->tentar());
            fs::remove(ini);
            bool perguntou = false;
            std::optional<cr::steady_clock::time_point> esperando;
            int preparos = 0;
            const Vigia vigia([&] {
                if (visivel("janela_primeira_partida")) {
                    perguntou = true;
                    t::janela("janela_primeira_partida")->close();
                }
                if (!primeiro || !visivel("janela_preparo")) {
                    return;
                }
                if (fechar) {
                    t::janela("janela_preparo")->close();
                    return;
                }
                if (!esperando) {
                    esperando = cr::steady_clock::now();
                } else if (cr::steady_clock::now() - *esperando > cr::milliseconds(500)) {
                    std::ofstream(ini) << "host=127.0.0.1\nsenha=x\n";
                    primeiro.reset();
                }
            });
            const Preparo fim = preparar_inicio(ini, true, [&] {
                ++preparos;
                return true;
            });
            QVERIFY(!perguntou);
            QCOMPARE(fim, fechar ? Preparo::desistiu : Preparo::pronto);
            QCOMPARE(preparos, fechar ? 0 : 1);
            QVERIFY(fechar || esperando);
            t::apagar_janelas_fechadas();
            QVERIFY(!t::janela("janela_preparo"));
        }
    }
};

QTEST_MAIN(TestePreparoInicio)
#include "preparo_inicio_test.moc"
