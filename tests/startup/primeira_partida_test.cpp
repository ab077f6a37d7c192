// The first-start window through its real widgets: its layout, the local
// database as the default, closing without a choice, "Testar conexão"
// against the test server, and the settings file written only for a server
// that works, with its authority's certificate or, ticked, without TLS and a
// warning in red. Boxes are recorded.
#include <filesystem>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "banco/conexao/teste_conexao.hpp"
#include "banco/configuracao/configuracao.hpp"
#include "banco/configuracao/dados_conexao.hpp"
#include "common/escolha_arquivo.hpp"
#include "common/mensagens.hpp"
#include "common/qt/janela_teste.hpp"
#include "startup/janela_primeira_partida.hpp"
#include "support/arquivos.hpp"
#include "support/banco_teste.hpp"
#include "support/servidor_falso.hpp"
#include "support/sistema.hpp"

namespace fs = std::filesystem;
namespace m = saldora::mensagens;
namespace t = saldora::teste;
using saldora::startup::EscolhaBanco;
using saldora::startup::JanelaPrimeiraPartida;

namespace {

// A built, shown window whose settings file goes to a temporary folder.
struct Janela {
    // The members are initialised in the order they are declared, so pasta exists before ini names
    // a file in it, and ini before janela takes it. Moving janela above them would hand it a path
    // not built yet.
    explicit Janela(bool local_disponivel = true) : janela(ini, local_disponivel) {
        // Counts the calls instead of setting a flag, so a test can tell a close that never came
        // (0) from one reported twice (2).
        janela.construir([this] { ++fechamentos; });
        janela.show();
    }
    template <class W>
    W* achar(const char* nome) {
        // Gives null when no child has that name and type; the tests use the pointer straight
        // away, so a renamed widget shows up as a crash here.
        return janela.findChild<W*>(QLatin1String(nome));
    }
    QLineEdit* campo(const char* nome) { return achar<QLineEdit>(nome); }
    void clicar(const char* botao) { QTest::mouseClick(achar<QPushButton>(botao), Qt::LeftButton); }
    // Chooses the server and types `dados` over the fields' own texts.
    void preencher(const saldora::banco::DadosConexao& dados) {
        // Must come first: with the local database chosen the server's fields are disabled and
        // take no typing.
        achar<QRadioButton>("opcao_servidor")->click();
        const std::pair<const char*, std::string> valores[] = {
            {"host", dados.host},   {"porta", std::to_string(dados.porta_bd)},
            {"banco", dados.banco}, {"usuario", dados.usuario},
            {"senha", dados.senha}, {"certificado_ca", dados.certificado_ca},
        };
        // Clearing first matters for porta, banco and usuario, which open with defaults, and for a
        // second call on the same window, which would otherwise meet the earlier values.
        for (const auto& [nome, valor] : valores) {
            campo(nome)->clear();
            t::digitar(campo(nome), QString::fromStdString(valor));
        }
        // Sets the state rather than clicking, so calling preencher twice with the same data does
        // not flip the box back.
        achar<QCheckBox>("sem_tls")->setChecked(dados.sem_tls);
    }

    t::PastaTemporaria pasta{"saldora-primeira"};
    // Nothing here creates the Saldora folder, so a test that reads the settings back also shows
    // that saving them makes the missing folder.
    const fs::path ini = pasta.caminho() / "Saldora" / "saldora.ini";
    JanelaPrimeiraPartida janela;
    int fechamentos = 0;
};

// The expected boxes for fields that fail before a connection can be judged; the cases of "Testar
// conexão" take their texts from here.
const m::Mensagem preencher_tudo{m::Tipo::aviso, "Aviso do sistema",
                                 "Preencha o host, a porta, o banco, o usuário e a senha."};
const m::Mensagem porta_invalida{m::Tipo::aviso, "Aviso do sistema",
                                 "A porta deve ser um número de 1 a 65535."};

// Runs escolher_banco with `acao` done on its window once it is open.
std::optional<EscolhaBanco> escolher_com(const fs::path& ini, std::function<void(QWidget&)> acao) {
    // escolher_banco does not return until its window is done with, so the action is queued
    // beforehand and runs on the first turn of the event loop. Capturing by reference holds
    // because this function's frame stays alive during that wait.
    QTimer::singleShot(0, [&] {
        QWidget* janela = t::janela("janela_primeira_partida");
        QVERIFY(janela && janela->isVisible());
        acao(*janela);
    });
    // With the local database on offer, so it is the option already chosen unless the action
    // clicks another.
    return saldora::startup::escolher_banco(ini, true);
}

}  // namespace

// Each private slot is one test. Tests that look inside the window build a Janela; those that need
// the value returned by the blocking call go through escolher_com.
class TestePrimeiraPartida : public QObject {
    Q_OBJECT

private slots:
    // Checks the window before any input, then switches server and local to see the server's
    // widgets follow the choice.
    void abre_com_o_banco_local_e_os_campos_do_servidor_apagados() {
        Janela j;
        t::conferir_janela(j.janela, {480, 448}, QStringLiteral("Saldora - banco de dados"));
        // The right edge is shared: 115 + 350 for the fields, 375 + 90 for botao_certificado, 40 +
        // 425 for sem_tls and 335 + 130 for botao_continuar all give 465, which leaves 15 of the
        // 480 free. The rows from host to sem_tls are 36 apart, so adding a row moves the ones
        // below it and the window's height.
        t::conferir_widgets(
            j.janela,
            {
                {"rotulo_pergunta",
                 {15, 10},
                 {},
                 QStringLiteral("Onde o Saldora deve guardar os usuários e as senhas?")},
                {"rotulo_host", {40, 108}, {}, QStringLiteral("Host:")},
                {"host", {115, 108}, {350, 28}, QStringLiteral("ex.: servidor.prefeitura.local")},
                {"rotulo_porta", {40, 144}, {}, QStringLiteral("Porta:")},
                {"porta", {115, 144}, {350, 28}, QStringLiteral("ex.: 5432")},
                {"rotulo_banco", {40, 180}, {}, QStringLiteral("Banco:")},
                {"banco", {115, 180}, {350, 28}, QStringLiteral("ex.: valida_user")},
                {"rotulo_usuario", {40, 216}, {}, QStringLiteral("Usuário:")},
                {"usuario", {115, 216}, {350, 28}, QStringLiteral("ex.: saldora")},
                {"rotulo_senha", {40, 252}, {}, QStringLiteral("Senha:")},
                {"senha", {115, 252}, {350, 28}, {}},
                {"rotulo_certificado", {40, 288}, {}, QStringLiteral("CA:")},
                {"certificado_ca",
                 {115, 288},
                 {250, 28},
                 QStringLiteral("certificado da autoridade (.crt, .pem)")},
                {"botao_certificado", {375, 288}, {90, 28}, QStringLiteral("Escolher…")},
                {"sem_tls", {40, 324}, {425, 28}, {}},
                {"botao_testar", {115, 404}, {150, 28}, QStringLiteral("Testar conexão")},
                {"botao_continuar", {335, 404}, {130, 28}, QStringLiteral("Continuar")},
            });
        auto* local = j.achar<QRadioButton>("opcao_local");
        auto* servidor = j.achar<QRadioButton>("opcao_servidor");
        QCOMPARE(local->text(),
                 QStringLiteral("Usar um banco de dados neste computador (recomendado)"));
        QCOMPARE(servidor->text(), QStringLiteral("Conectar a um servidor PostgreSQL"));
        QCOMPARE(j.achar<QCheckBox>("sem_tls")->text(),
                 QStringLiteral("Servidor sem TLS (a senha passa pela rede sem proteção)"));
        QVERIFY(!j.achar<QCheckBox>("sem_tls")->isChecked());
        QVERIFY(local->isChecked());
        QVERIFY(local->y() < servidor->y());
        // The size hint is the room the text needs in the current font, so a narrower button would
        // cut its label.
        QVERIFY(local->width() >= local->sizeHint().width());
        // Tests reach widgets by object name alone, so one without a name could not be checked;
        // the failure prints its class, the only thing left to identify it by.
        for (QWidget* w : j.janela.findChildren<QWidget*>()) {
            QVERIFY2(!w->objectName().isEmpty(), w->metaObject()->className());
        }
        // The README's defaults stand in the fields; the password is masked.
        QCOMPARE(j.campo("porta")->text(), QStringLiteral("5432"));
        QCOMPARE(j.campo("banco")->text(), QStringLiteral("valida_user"));
        QCOMPARE(j.campo("usuario")->text(), QStringLiteral("saldora"));
        QCOMPARE(j.campo("senha")->echoMode(), QLineEdit::Password);

        // The widgets that depend on the server option. The same list is walked before and after
        // the click, so a new server widget added here is checked in both states.
        const char* const do_servidor[] = {
            "host",        "porta",          "banco",   "usuario",
            "senha",       "certificado_ca", "sem_tls", "botao_certificado",
            "botao_testar"};
        // The label does not show on a plain opening; it appears only after a test without TLS has
        // worked.
        QVERIFY(!j.achar<QLabel>("aviso_sem_tls")->isVisible());
        for (const char* nome : do_servidor) {
            QVERIFY2(!j.achar<QWidget>(nome)->isEnabled(), nome);
        }
        servidor->click();
        for (const char* nome : do_servidor) {
            QVERIFY2(j.achar<QWidget>(nome)->isEnabled(), nome);
        }
        // Going back has to disable them again; host stands for the whole list here.
        local->click();
        QVERIFY(!j.campo("host")->isEnabled());
    }

    void sem_banco_local_so_o_servidor_se_oferece() {
        // Built without the local database: the server option must already be chosen and its
        // fields open without a click.
        Janela j(false);
        QVERIFY(!j.achar<QRadioButton>("opcao_local")->isEnabled());
        QVERIFY(j.achar<QRadioButton>("opcao_servidor")->isChecked());
        QVERIFY(j.campo("host")->isEnabled());
    }

    // The local database: the window ends at once and writes nothing; the
    // program makes the database as at any start without settings.
    void continuar_com_o_banco_local_nao_grava_nada() {
        t::PastaTemporaria pasta("saldora-primeira");
        const fs::path ini = pasta.caminho() / "saldora.ini";
        m::Gravador gravador;
        // Clicks "Continuar" on the untouched window, so the choice that comes back is the default
        // one.
        const auto escolha = escolher_com(ini, [](QWidget& janela) {
            QTest::mouseClick(janela.findChild<QPushButton*>(QStringLiteral("botao_continuar")),
                              Qt::LeftButton);
        });
        // Wrapped in an optional because QCOMPARE wants the same type on both sides.
        QCOMPARE(escolha, std::optional(EscolhaBanco::local));
        QVERIFY(!fs::exists(ini));
        QVERIFY(gravador.mensagens().empty());
        // Looking the window up by name afterwards shows that the finished call leaves none behind
        // for the next test to find by mistake.
        t::apagar_janelas_fechadas();
        QVERIFY(!t::janela("janela_primeira_partida"));
    }

    // Closed by its close box or Escape, even with a working server typed
    // in: no choice and no file.
    void fechar_sem_continuar_nao_escolhe_nem_grava() {
        t::BancoTeste banco_teste;
        t::PastaTemporaria pasta("saldora-primeira");
        const fs::path ini = pasta.caminho() / "saldora.ini";
        // Two separate routes out of a window: the close event and the key press. Both must end in
        // the same empty result.
        const std::function<void(QWidget&)> fechamentos[] = {
            [](QWidget& janela) { janela.close(); },
            [](QWidget& janela) { QTest::keyClick(&janela, Qt::Key_Escape); },
        };
        // Each way gets a window of its own, while the ini path is shared, so a file written by
        // the first would also fail the second.
        for (const auto& fechar : fechamentos) {
            QCOMPARE(
                escolher_com(
                    ini,
                    [&](QWidget& janela) {
                        // Moves off the default first, so the empty result is shown to hold with
                        // the server chosen too.
                        janela.findChild<QRadioButton*>(QStringLiteral("opcao_servidor"))->click();
                        fechar(janela);
                    }),
                std::nullopt);
            QVERIFY(!fs::exists(ini));
        }
    }

    void testar_conexao_diz_o_que_falhou_e_o_que_funcionou() {
        t::BancoTeste banco_teste;
        const saldora::banco::DadosConexao bom = banco_teste.dados();
        // inicio is only the start of the expected text, as the rest of a box may hold details
        // that vary between runs, such as the generated database name.
        struct Caso {
            const char* nome;
            std::function<void(Janela&)> preparar;
            m::Tipo tipo;
            QString inicio;
        };
        // Every case starts from the working settings and spoils one thing at most, so the box can
        // be put down to that one thing.
        const Caso casos[] = {
            {"funciona", [&](Janela& j) { j.preencher(bom); }, m::Tipo::informacao,
             QStringLiteral("A conexão funcionou: o banco de dados")},
            {"senha errada",
             [&](Janela& j) {
                 j.preencher(bom);
                 // The field already holds the right password, so the extra typing makes it wrong
                 // whether it adds to the text or replaces it.
                 t::digitar(j.campo("senha"), QStringLiteral("x"));
             },
             m::Tipo::aviso,
             QStringLiteral("O servidor recusou o usuário \"saldora\" com essa senha.")},
            {"banco inexistente",
             [&](Janela& j) {
                 // Changes a copy: bom is shared by the other cases and by the password check in
                 // the loop below.
                 auto outro = bom;
                 outro.banco = "nao_existe";
                 j.preencher(outro);
             },
             m::Tipo::aviso, QStringLiteral("O banco de dados \"nao_existe\" não existe")},
            {"campo vazio",
             [&](Janela& j) {
                 j.preencher(bom);
                 j.campo("host")->clear();
             },
             m::Tipo::aviso, QString::fromStdString(preencher_tudo.texto)},
            {"porta inválida",
             [&](Janela& j) {
                 j.preencher(bom);
                 // 70000 is a well-formed number above the limit of 65535, so it tests the range
                 // and not the parsing.
                 j.campo("porta")->setText(QStringLiteral("70000"));
             },
             m::Tipo::aviso, QString::fromStdString(porta_invalida.texto)},
        };
        for (const Caso& caso : casos) {
            // A new window for each case, so no field or warning carries over from the one before.
            Janela j;
            caso.preparar(j);
            // Made after the fields are filled and before the click, so it counts just the boxes
            // that the click brings up.
            m::Gravador gravador;
            j.clicar("botao_testar");
            // Also guards the index below: with no box recorded the test stops here instead of
            // reading past the end.
            QVERIFY2(gravador.mensagens().size() == 1, caso.nome);
            const m::Mensagem& caixa = gravador.mensagens()[0];
            QVERIFY2(caixa.tipo == caso.tipo, caso.nome);
            QVERIFY2(QString::fromStdString(caixa.texto).startsWith(caso.inicio),
                     caixa.texto.c_str());
            // Whatever the outcome, the working password must not be repeated in the box.
            QVERIFY2(caixa.texto.find(bom.senha) == std::string::npos, caso.nome);
            // Testing writes nothing and leaves the window open.
            QVERIFY(!fs::exists(j.ini));
            QVERIFY(j.janela.isVisible());
            QCOMPARE(j.fechamentos, 0);
        }
    }

    // A server that takes the connection and never answers: the test runs
    // to its limit while the window goes on painting and its timers firing,
    // under a busy cursor, with both buttons off, and does not close; then
    // the window is as it was, and the box says the server did not answer.
    void testar_conexao_deixa_a_janela_viva() {
        Janela j;
        const int porta = t::porta_sem_resposta();
        // Keeps the test server's settings and changes the port alone, so every field is filled in
        // and the attempt gets as far as connecting.
        j.preencher(t::servidor_na_porta(porta));
        // Watches the window's events without taking them: returning false lets each one go on to
        // the window, which still paints itself.
        struct Pinturas : QObject {
            int vistas = 0;
            bool eventFilter(QObject*, QEvent* evento) override {
                vistas += evento->type() == QEvent::Paint;
                return false;
            }
        } pinturas;
        j.janela.installEventFilter(&pinturas);
        int batidas = 0;
        int livres = 0;  // beats that found a button on or no busy cursor
        QTimer relogio;
        // The click below returns only when the test of the connection is over, so beats can be
        // counted only if events are still handled during the wait.
        QObject::connect(&relogio, &QTimer::timeout, [&] {
            ++batidas;
            const QCursor* cursor = QApplication::overrideCursor();
            // Adds one for each beat that finds something wrong, so a single lapse in the middle
            // of the wait is caught, not just the state at its ends.
            livres += j.achar<QPushButton>("botao_testar")->isEnabled() ||
                      j.achar<QPushButton>("botao_continuar")->isEnabled() || cursor == nullptr ||
                      cursor->shape() != Qt::WaitCursor;
            // An idle window has nothing to repaint; asking at each beat gives it a reason. Qt may
            // merge requests, hence the lower limit for paints than for beats.
            j.janela.update();
            // A close asked for meanwhile waits for the outcome.
            if (batidas == 5) {
                j.janela.close();
            }
        });
        relogio.start(100);
        m::Gravador gravador;
        j.clicar("botao_testar");
        // Stopped before the checks, since a beat after the outcome would rightly find the buttons
        // on and count as a lapse.
        relogio.stop();
        QCOMPARE(gravador.mensagens().size(), 1u);
        const std::string& texto = gravador.mensagens()[0].texto;
        QVERIFY2(texto.find("não respondeu na porta " + std::to_string(porta) + " em 5 segundos") !=
                     std::string::npos,
                 texto.c_str());
        // 5 s at one beat per 100 ms is about 50; asking for 30 leaves room for a slow machine,
        // yet a blocked window would give almost none.
        QVERIFY2(batidas >= 30, std::to_string(batidas).c_str());
        QVERIFY2(pinturas.vistas >= 20, std::to_string(pinturas.vistas).c_str());
        QCOMPARE(livres, 0);
        QVERIFY(j.achar<QPushButton>("botao_testar")->isEnabled());
        QVERIFY(j.achar<QPushButton>("botao_continuar")->isEnabled());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(j.janela.isVisible());
        // The close asked for at the fifth beat must have been neither carried out nor reported.
        QCOMPARE(j.fechamentos, 0);
    }

    // A server is kept only once it works: then the settings file holds the
    // typed values, owner-only, and the window closes with the choice.
    void continuar_com_servidor_grava_so_o_que_funciona() {
        t::BancoTeste banco_teste;
        saldora::banco::DadosConexao dados = banco_teste.dados();
        Janela j;
        {
            auto errado = dados;
            // Adding to the real password makes it differ from it whatever that is.
            errado.senha += "x";
            j.preencher(errado);
            m::Gravador gravador;
            j.clicar("botao_continuar");
            QCOMPARE(gravador.mensagens().size(), 1u);
            QCOMPARE(gravador.mensagens()[0].tipo, m::Tipo::aviso);
            QVERIFY(!fs::exists(j.ini));
            QVERIFY(j.janela.isVisible());
            // A refused server leaves the window undecided, and the same window is then used for
            // the good attempt.
            QCOMPARE(j.janela.escolha(), std::nullopt);
        }
        j.preencher(dados);
        // A new recorder, so the refusal's box, recorded by the one that ended with the block,
        // does not count against the attempt that must be silent.
        m::Gravador gravador;
        j.clicar("botao_continuar");
        QVERIFY(gravador.mensagens().empty());
        QCOMPARE(j.janela.escolha(), std::optional(EscolhaBanco::servidor));
        QVERIFY(!j.janela.isVisible());
        QCOMPARE(j.fechamentos, 1);
        // Read back with the program's own reader, so the check covers what a later start would
        // get and not the file's exact text.
        const auto lidos = saldora::banco::ler_configuracao(j.ini);
        QVERIFY(lidos);
        QCOMPARE(lidos->host, dados.host);
        QCOMPARE(lidos->porta_bd, dados.porta_bd);
        QCOMPARE(lidos->banco, dados.banco);
        QCOMPARE(lidos->usuario, dados.usuario);
        QCOMPARE(lidos->senha, dados.senha);
        QCOMPARE(lidos->certificado_ca, dados.certificado_ca);
        QCOMPARE(lidos->sem_tls, false);
    }

    // "Escolher…" puts the chosen file in the field; a cancel leaves it.
    void escolher_o_certificado_da_autoridade() {
        Janela j;
        j.achar<QRadioButton>("opcao_servidor")->click();
        std::vector<std::string> respostas{"/etc/ssl/ca da prefeitura.crt", ""};
        int pedidos = 0;
        std::string filtro;
        // Replaces the file picker with scripted answers and keeps the former one to put back at
        // the end.
        const auto anterior =
            saldora::arquivo::definir_seletor([&](const std::string&, const std::string& pedido) {
                filtro = pedido;
                // at() throws on a third request, so an unexpected extra picker does not pass
                // unnoticed.
                return respostas.at(static_cast<std::size_t>(pedidos++));
            });
        j.clicar("botao_certificado");
        QCOMPARE(j.campo("certificado_ca")->text(),
                 QStringLiteral("/etc/ssl/ca da prefeitura.crt"));
        j.clicar("botao_certificado");
        QCOMPARE(j.campo("certificado_ca")->text(),
                 QStringLiteral("/etc/ssl/ca da prefeitura.crt"));
        // Shows that the second click did open the picker, so the unchanged field comes from its
        // answer and not from an ignored click.
        QCOMPARE(pedidos, 2);
        QVERIFY2(filtro.find("*.crt") != std::string::npos, filtro.c_str());
        // The scripted picker refers to this test's local variables, so it must not stay installed
        // after they are gone.
        saldora::arquivo::definir_seletor(anterior);
    }

    // Ticked, no TLS: the test of a stranger that asks for the password in
    // clear works, and the window says in red that the password crossed the
    // network readable; the settings file keeps the choice. Unticked, the
    // stranger gets nothing and the test says so.
    void sem_tls_avisa_em_vermelho() {
        t::BancoTeste banco_teste;
        t::ServidorFalso estranho;
        // The test server's own settings with the fake server's port, so the password it could
        // receive is a real one.
        saldora::banco::DadosConexao dados = t::servidor_na_porta(estranho.porta());
        Janela j;
        j.preencher(dados);
        {
            m::Gravador gravador;
            j.clicar("botao_testar");
            QCOMPARE(gravador.mensagens().size(), 1u);
            QVERIFY2(
                gravador.mensagens()[0].texto.find("a senha não foi enviada") != std::string::npos,
                gravador.mensagens()[0].texto.c_str());
            QCOMPARE(estranho.recebido(), std::string());
            // The warning speaks of a password already sent, so a refused attempt must not bring
            // it up.
            QVERIFY(!j.achar<QLabel>("aviso_sem_tls")->isVisible());
        }
        // From here on the window talks to the test run's own database, where the connection
        // without TLS can succeed.
        dados = banco_teste.dados();
        dados.sem_tls = true;
        j.preencher(dados);
        m::Gravador gravador;
        j.clicar("botao_testar");
        QCOMPARE(gravador.mensagens().size(), 1u);
        const std::string& texto = gravador.mensagens()[0].texto;
        // Box and label are both compared with the program's own constant, so rewording it needs
        // no change here.
        QVERIFY2(texto.find(saldora::banco::aviso_senha_legivel) != std::string::npos,
                 texto.c_str());
        auto* aviso = j.achar<QLabel>("aviso_sem_tls");
        QVERIFY(aviso->isVisible());
        QCOMPARE(aviso->text(), QString::fromUtf8(saldora::banco::aviso_senha_legivel));
        // Compares the colour the label paints its text with, so a style that overrode the red in
        // the palette would show.
        QCOMPARE(aviso->palette().color(QPalette::WindowText), QColor(0xc0, 0, 0));
        // Uses the fields as they were tested, with no new typing, so the file has to take the
        // tick from the window.
        j.clicar("botao_continuar");
        const auto lidos = saldora::banco::ler_configuracao(j.ini);
        QVERIFY(lidos);
        QVERIFY(lidos->sem_tls);
        j.achar<QCheckBox>("sem_tls")->setChecked(false);
        QVERIFY(!aviso->isVisible());
    }
};

// Makes the QApplication that widgets need and runs the slots; the .moc below is included because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestePrimeiraPartida)
#include "primeira_partida_test.moc"
