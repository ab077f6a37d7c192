// The first-start window.
#include "startup/janela_primeira_partida.hpp"

#include <charconv>
#include <string>

#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "banco/conexao/teste_conexao.hpp"
#include "banco/configuracao/gravar_configuracao.hpp"
#include "banco/configuracao/valores_brutos.hpp"
#include "common/escolha_arquivo.hpp"
#include "common/mensagens.hpp"
#include "common/qt/aparencia.hpp"
#include "common/qt/destinos/espera_servidor.hpp"
#include "common/qt/janela.hpp"
#include "common/qt/widgets.hpp"
#include "common/texto/caminho_utf8.hpp"

namespace saldora::startup {
namespace {

// Asks where the accounts are kept and settles the answer in an optional that stays empty unless
// the user continues. escolher_banco builds the window and blocks in a local event loop until
// closeEvent runs the callback that ends it. For a server, the fields pass through ler_campos into
// one set of values, which testar_dados tries out; testar only reports the outcome, while
// continuar goes on to write the settings file. construir must run before anything that reads the
// fields, since it creates them.
constexpr const char* titulo_aviso = "Aviso do sistema";

// The server's fields read as off while the local database is chosen.
constexpr const char* folha_primeira_partida = "QLineEdit:disabled { background-color: #d9d9d9; }";

// The warning under the choice of no TLS.
constexpr const char* folha_aviso_sem_tls = "color: #c00000; font-weight: bold;";

}  // namespace

JanelaPrimeiraPartida::JanelaPrimeiraPartida(std::filesystem::path ini, bool local_disponivel)
    : ini_(std::move(ini)), local_disponivel_(local_disponivel) {
    setObjectName(QStringLiteral("janela_primeira_partida"));
}

// The typed values; nothing (after a box) when one is missing or the port is
// not a number from 1 to 65535.
std::optional<banco::DadosConexao> JanelaPrimeiraPartida::ler_campos() const {
    banco::DadosConexao dados;
    dados.host = host_->text().trimmed().toStdString();
    dados.banco = banco_->text().trimmed().toStdString();
    dados.usuario = usuario_->text().trimmed().toStdString();
    // The password is the one field taken untrimmed, because spaces at its ends may belong to it.
    dados.senha = senha_->text().toStdString();
    // May stay empty: the certificate is left out of the test for missing values below.
    dados.certificado_ca = certificado_->text().trimmed().toStdString();
    dados.sem_tls = sem_tls_->isChecked();
    const std::string texto_porta = porta_->text().trimmed().toStdString();
    if (dados.host.empty() || texto_porta.empty() || dados.banco.empty() || dados.usuario.empty() ||
        dados.senha.empty()) {
        mensagens::aviso(titulo_aviso, "Preencha o host, a porta, o banco, o usuário e a senha.");
        return std::nullopt;
    }
    const char* const fim = texto_porta.data() + texto_porta.size();
    const auto [ate, falha] = std::from_chars(texto_porta.data(), fim, dados.porta_bd);
    // The whole text must be the number: "54a2" stops at the "a", so ate falls short of fim and it
    // is refused. "0" parses but fails the range, and "+5432" does not parse at all, as from_chars
    // takes no plus sign.
    if (falha != std::errc{} || ate != fim || dados.porta_bd < 1 || dados.porta_bd > 65535) {
        mensagens::aviso(titulo_aviso, "A porta deve ser um número de 1 a 65535.");
        return std::nullopt;
    }
    return dados;
}

void JanelaPrimeiraPartida::construir(std::function<void()> ao_fechar) {
    ao_fechar_ = std::move(ao_fechar);
    qt::configurar_janela(*this, 480, 448, QStringLiteral("Saldora - banco de dados"),
                          qt::Modalidade::principal);
    setStyleSheet(qt::folha_estilo() + QString::fromUtf8(folha_primeira_partida));

    qt::criar_rotulo(this, "rotulo_pergunta",
                     QStringLiteral("Onde o Saldora deve guardar os usuários e as senhas?"),
                     {15, 10});
    opcao_local_ = qt::criar_filho<QRadioButton>(
        this, "opcao_local",
        QStringLiteral("Usar um banco de dados neste computador (recomendado)"));
    opcao_local_->setGeometry(15, 42, 450, qt::altura_padrao);
    opcao_servidor_ = qt::criar_filho<QRadioButton>(
        this, "opcao_servidor", QStringLiteral("Conectar a um servidor PostgreSQL"));
    opcao_servidor_->setGeometry(15, 72, 450, qt::altura_padrao);

    // Each row carries the address of the member that will hold its entry, so the loop below both
    // creates the widget and fills in the member.
    const struct {
        const char* rotulo;
        const char* nome_rotulo;
        const char* nome;
        QString texto;
        QString dica;
        QLineEdit** campo;
    } campos[] = {
        {"Host:",
         "rotulo_host",
         "host",
         {},
         QStringLiteral("ex.: servidor.prefeitura.local"),
         &host_},
        {"Porta:", "rotulo_porta", "porta", QStringLiteral("5432"), QStringLiteral("ex.: 5432"),
         &porta_},
        {"Banco:", "rotulo_banco", "banco", QStringLiteral("valida_user"),
         QStringLiteral("ex.: valida_user"), &banco_},
        {"Usuário:", "rotulo_usuario", "usuario", QStringLiteral("saldora"),
         QStringLiteral("ex.: saldora"), &usuario_},
        {"Senha:", "rotulo_senha", "senha", {}, {}, &senha_},
    };
    // Rows are 36 apart: the five fields start at 108, 144, 180, 216 and 252, which leaves y at
    // 288 for the certificate and then 324 for the TLS box. The warning takes 354 to 398, just
    // above the buttons at 404, so another row needs those and the window height moved too.
    int y = 108;
    for (const auto& campo : campos) {
        qt::criar_rotulo(this, campo.nome_rotulo, QString::fromUtf8(campo.rotulo), {40, y});
        *campo.campo =
            qt::criar_entrada(this, campo.nome, {115, y}, {350, qt::altura_padrao}, campo.dica);
        (*campo.campo)->setText(campo.texto);
        (*campo.campo)->setMaxLength(static_cast<int>(banco::tamanho_maximo_valor));
        y += 36;
    }
    senha_->setEchoMode(QLineEdit::Password);

    qt::criar_rotulo(this, "rotulo_certificado", QStringLiteral("CA:"), {40, y});
    certificado_ = qt::criar_entrada(this, "certificado_ca", {115, y}, {250, qt::altura_padrao},
                                     QStringLiteral("certificado da autoridade (.crt, .pem)"));
    certificado_->setMaxLength(static_cast<int>(banco::tamanho_maximo_valor));
    botao_certificado_ = qt::criar_botao(this, "botao_certificado", QStringLiteral("Escolher…"),
                                         {375, y}, {90, qt::altura_padrao});
    QObject::connect(botao_certificado_, &QPushButton::clicked, this,
                     [this] { escolher_certificado(); });
    y += 36;
    sem_tls_ = qt::criar_filho<QCheckBox>(
        this, "sem_tls", QStringLiteral("Servidor sem TLS (a senha passa pela rede sem proteção)"));
    sem_tls_->setGeometry(40, y, 425, qt::altura_padrao);
    aviso_sem_tls_ = qt::criar_rotulo(this, "aviso_sem_tls",
                                      QString::fromUtf8(banco::aviso_senha_legivel), {40, y + 30});
    aviso_sem_tls_->setWordWrap(true);
    aviso_sem_tls_->setGeometry(40, y + 30, 425, 44);
    aviso_sem_tls_->setStyleSheet(QString::fromUtf8(folha_aviso_sem_tls));
    aviso_sem_tls_->hide();
    // Unticking removes the warning at once, but ticking does not bring it up: testar does that,
    // judging by all the values together.
    QObject::connect(sem_tls_, &QCheckBox::toggled, this, [this](bool marcado) {
        if (!marcado) {
            aviso_sem_tls_->hide();
        }
    });

    botao_testar_ = qt::criar_botao(this, "botao_testar", QStringLiteral("Testar conexão"),
                                    {115, 404}, {150, qt::altura_padrao});
    QObject::connect(botao_testar_, &QPushButton::clicked, this, [this] { testar(); });
    botao_continuar_ = qt::criar_botao(this, "botao_continuar", QStringLiteral("Continuar"),
                                       {335, 404}, {130, qt::altura_padrao});
    QObject::connect(botao_continuar_, &QPushButton::clicked, this, [this] { continuar(); });
    qt::fechar_com_escape(*this, [this] { close(); });

    // Watching one button is enough: radio buttons of the same parent exclude each other, so
    // choosing the local database switches this one off and fires the signal too.
    QObject::connect(opcao_servidor_, &QRadioButton::toggled, this, [this] { seguir_escolha(); });
    opcao_local_->setEnabled(local_disponivel_);
    (local_disponivel_ ? opcao_local_ : opcao_servidor_)->setChecked(true);
    // With the local choice preset, the server button never changes state and sends no signal, so
    // without this call the server's fields would start enabled.
    seguir_escolha();
}

// The test runs on a thread of its own, within its time: the window keeps
// painting under a busy cursor, with its buttons off until the test ends.
std::pair<bool, std::string> JanelaPrimeiraPartida::testar_dados(const banco::DadosConexao& dados) {
    // Set before the wait because the window goes on handling events during it, and closeEvent
    // reads this flag to refuse a close.
    testando_ = true;
    botao_testar_->setEnabled(false);
    botao_continuar_->setEnabled(false);
    const banco::ResultadoTesteConexao resultado =
        qt::esperando_servidor(nullptr, {}, [&dados] { return banco::testar_conexao(dados); });
    botao_testar_->setEnabled(true);
    botao_continuar_->setEnabled(true);
    testando_ = false;
    std::string texto = banco::descrever_teste(resultado, dados);
    // Added whatever the outcome, so a connection that works still carries the warning in testar's
    // box.
    if (banco::senha_legivel_na_rede(dados)) {
        texto += std::string("\n\n") + banco::aviso_senha_legivel;
    }
    return {banco::conexao_utilizavel(resultado.estado), texto};
}

// Switches everything that concerns only a server on or off with the choice. The continue button
// is not in the list, since it serves both choices. Disabled fields keep their text, so going back
// to the server finds it as it was.
void JanelaPrimeiraPartida::seguir_escolha() {
    const bool servidor = opcao_servidor_->isChecked();
    for (QWidget* campo : {static_cast<QWidget*>(host_), static_cast<QWidget*>(porta_),
                           static_cast<QWidget*>(banco_), static_cast<QWidget*>(usuario_),
                           static_cast<QWidget*>(senha_), static_cast<QWidget*>(certificado_),
                           static_cast<QWidget*>(botao_certificado_),
                           static_cast<QWidget*>(sem_tls_), static_cast<QWidget*>(botao_testar_)}) {
        campo->setEnabled(servidor);
    }
}

void JanelaPrimeiraPartida::escolher_certificado() {
    const std::string escolhido =
        arquivo::escolher_arquivo("Certificado da autoridade do servidor",
                                  "Certificados (*.crt *.pem *.cer);;Todos os arquivos (*)");
    // An empty answer means no file was picked, and the path already in the field stays.
    if (!escolhido.empty()) {
        certificado_->setText(QString::fromStdString(escolhido));
    }
}

void JanelaPrimeiraPartida::testar() {
    const auto dados = ler_campos();
    if (!dados) {
        return;
    }
    // Done before the test so that the warning is already in view while it runs. It also hides a
    // warning left from earlier values that no longer applies.
    aviso_sem_tls_->setVisible(banco::senha_legivel_na_rede(*dados));
    const auto [utilizavel, texto] = testar_dados(*dados);
    if (utilizavel) {
        mensagens::informacao(titulo_aviso, texto);
    } else {
        mensagens::aviso(titulo_aviso, texto);
    }
}

void JanelaPrimeiraPartida::continuar() {
    // The local choice skips the fields altogether: they are neither read nor tested, and the
    // settings file is not touched.
    if (!opcao_servidor_->isChecked()) {
        // Must come before close(), which runs the closing callback; the choice has to be settled
        // by the time the waiting code reads it.
        escolha_ = EscolhaBanco::local;
        close();
        return;
    }
    const auto dados = ler_campos();
    if (!dados) {
        return;
    }
    // Tested again even after a successful testar, as the fields may have been edited since. Only
    // a failure shows its text; on success the words are dropped and the window moves on to
    // writing.
    if (const auto [utilizavel, texto] = testar_dados(*dados); !utilizavel) {
        mensagens::aviso(titulo_aviso, texto);
        return;
    }
    // The choice is recorded only after the file is written. A failed write leaves the window open
    // and the choice empty, so the user can try again or close without one.
    if (!banco::gravar_configuracao(ini_, *dados)) {
        mensagens::aviso(titulo_aviso,
                         "O arquivo de configuração \"" +
                             texto_utf8(std::filesystem::path(ini_).make_preferred()) +
                             "\" não pôde ser gravado.");
        return;
    }
    escolha_ = EscolhaBanco::servidor;
    close();
}

void JanelaPrimeiraPartida::closeEvent(QCloseEvent* evento) {
    // A test under way finishes first: its outcome belongs to the open window.
    if (testando_) {
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
    if (ao_fechar_) {
        // The callback is emptied before it is called, so a further close event cannot run it a
        // second time.
        std::exchange(ao_fechar_, nullptr)();
    }
}

std::optional<EscolhaBanco> escolher_banco(const std::filesystem::path& ini,
                                           bool local_disponivel) {
    // A local object that outlives its own closing: the choice is read from it after the loop has
    // ended.
    JanelaPrimeiraPartida janela(ini, local_disponivel);
    QEventLoop laco;
    // The loop is captured by reference, which holds because the callback runs at most once, on
    // the close that makes exec() below return.
    janela.construir([&laco] { laco.quit(); });
    janela.show();
    laco.exec();
    return janela.escolha();
}

}  // namespace saldora::startup
