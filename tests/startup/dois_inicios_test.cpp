// Two starts of the program at once, each a process of its own running the
// real preparation, its lock and the login window's connection test: the
// first asks where the accounts live and makes the database; the second,
// started while the first prepares, waits with the preparing window, never
// asks, and then opens its own login window. On Windows the database is
// the real local one, made with the PostgreSQL programs the installer ships;
// on Linux, where the launcher makes it before the program starts, a slow
// stand-in writes the test server's settings.
//
// The program run is this executable itself, with the argument "inicio" and
// a folder: it answers the first-start window with "Continuar" and tells on
// its standard output what it saw.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "banco/configuracao/configuracao.hpp"
#include "banco/configuracao/dados_conexao.hpp"
#include "banco/local/banco_local.hpp"
#include "common/mensagens.hpp"
#include "common/qt/destinos/caixas_mensagem.hpp"
#include "common/qt/janela_teste.hpp"
#include "startup/janela_login.hpp"
#include "startup/preparo_inicio.hpp"
#include "support/arquivos.hpp"

namespace fs = std::filesystem;
namespace banco = saldora::banco;
namespace m = saldora::mensagens;
namespace t = saldora::teste;

namespace {

void contar(const std::string& linha) { std::cout << linha << std::endl; }

// The places of one computer's database inside `pasta` (no PostgreSQL
// programs on Linux, whose program keeps no database of its own).
banco::LugarBancoLocal lugar_em(const fs::path& pasta) {
    return {pasta / "local", fs::path(SALDORA_PG_PROGRAMAS), pasta / "config" / "saldora.ini"};
}

// One start, as the program makes it, with the first-start window answered.
int iniciar(const fs::path& pasta) {
    const banco::LugarBancoLocal lugar = lugar_em(pasta);
    m::Gravador caixas([](const m::Mensagem& caixa) { contar("caixa " + caixa.texto); });
    bool perguntou = false;
    bool preparando = false;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget* primeira = t::janela("janela_primeira_partida");
        if (!perguntou && primeira && primeira->isVisible()) {
            perguntou = true;
            contar("pergunta");
            QTest::mouseClick(primeira->findChild<QPushButton*>(QStringLiteral("botao_continuar")),
                              Qt::LeftButton);
        }
        QWidget* preparo = t::janela("janela_preparo");
        if (!preparando && preparo && preparo->isVisible()) {
            preparando = true;
            contar("preparando");
        }
    });
    vigia.start(10);

    std::optional<banco::UsoBancoLocal> uso;
    const auto fim = saldora::startup::preparar_inicio(lugar.ini, true, [&] {
        uso = banco::usar_banco_local(lugar);
        if (!fs::exists(lugar.ini)) {
            // The launcher's part on Linux, slow enough for a second start.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            fs::copy_file(SALDORA_PG_INI, lugar.ini);
        }
        return uso.has_value();
    });
    if (fim != saldora::startup::Preparo::pronto) {
        contar("sem preparo");
        return 1;
    }
    const auto dados = banco::ler_configuracao(lugar.ini);
    if (!dados) {
        return 1;
    }
    banco::DadosConexao lidos = *dados;
    lidos.banco_local = uso->servidor_proprio();
    banco::definir_dados_conexao(lidos);
    saldora::startup::JanelaLogin login;
    if (login.testar_conexao() && login.isVisible()) {
        contar("login");
    }
    return 0;
}

// A start of this executable on `pasta`, its output kept.
class Inicio {
public:
    explicit Inicio(const fs::path& pasta) {
        processo_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processo_.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("inicio"), QString::fromStdString(pasta.string())});
    }
    ~Inicio() {
        if (processo_.state() != QProcess::NotRunning) {
            processo_.kill();
            processo_.waitForFinished();
        }
    }
    // Waits up to `segundos` for a line `linha` (or, empty, for the end).
    bool esperar(const std::string& linha, int segundos) {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
        while (std::chrono::steady_clock::now() < limite) {
            saida_ += processo_.readAllStandardOutput().toStdString();
            if (linha.empty() ? processo_.state() == QProcess::NotRunning
                              : saida_.find(linha + '\n') != std::string::npos ||
                                    saida_.find(linha + "\r\n") != std::string::npos) {
                return true;
            }
            processo_.waitForReadyRead(100);
        }
        return false;
    }
    bool viu(const std::string& linha) const {
        return saida_.find(linha + '\n') != std::string::npos ||
               saida_.find(linha + "\r\n") != std::string::npos;
    }
    const std::string& saida() const { return saida_; }
    int codigo() const { return processo_.exitCode(); }

private:
    QProcess processo_;
    std::string saida_;
};

}  // namespace

class TesteDoisInicios : public QObject {
    Q_OBJECT

private slots:
    void um_preparo_e_dois_logins() {
        t::PastaTemporaria pasta("saldora-dois-inicios");
        Inicio primeiro(pasta.caminho());
        QVERIFY2(primeiro.esperar("pergunta", 120), primeiro.saida().c_str());
        Inicio segundo(pasta.caminho());
        QVERIFY2(primeiro.esperar("", 240), primeiro.saida().c_str());
        QVERIFY2(segundo.esperar("", 240), segundo.saida().c_str());
        QVERIFY2(primeiro.viu("login") && primeiro.codigo() == 0, primeiro.saida().c_str());
        QVERIFY2(segundo.viu("preparando") && segundo.viu("login") && segundo.codigo() == 0,
                 segundo.saida().c_str());
        QVERIFY2(!segundo.viu("pergunta"), segundo.saida().c_str());
        for (const Inicio* inicio : {&primeiro, &segundo}) {
            QVERIFY2(inicio->saida().find("caixa") == std::string::npos, inicio->saida().c_str());
        }
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "inicio") {
        char nome[] = "saldora";
        char* argumentos[] = {nome, nullptr};
        int n = 1;
        QApplication aplicacao(n, argumentos);
        return iniciar(fs::path(argv[2]));
    }
    QApplication aplicacao(argc, argv);
    TesteDoisInicios teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "dois_inicios_test.moc"
