// The login window.
#include "startup/janela_login.hpp"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "banco/conexao/conexao.hpp"
#include "banco/contas/contas.hpp"
#include "common/mensagens.hpp"
#include "common/qt/aparencia.hpp"
#include "common/qt/destinos/espera_servidor.hpp"
#include "common/qt/janela.hpp"
#include "common/qt/widgets.hpp"
#include "startup/cadastro_cli.hpp"

namespace saldora::startup {
// Carries the login in two stages on one window. testar_conexao shows it bare, with a status
// label, while a connection is tried; construir then lays the form on the same window and reuses
// that label. A click on the button and Return in the password entry meet in Login, which runs its
// database calls through the waiting helper and hands a positive account id to the callback that
// construir stored. The entries are null until construir has run, so Login must not be called
// before it. Closing the window after a login is left to the callback.
JanelaLogin::JanelaLogin() { setObjectName(QStringLiteral("janela_login")); }

namespace {

void configurar(JanelaLogin& janela) {
    qt::configurar_janela(janela, 300, 280, QStringLiteral("Saldora"), qt::Modalidade::principal);
}

}  // namespace

bool JanelaLogin::testar_conexao() {
    configurar(*this);
    estado_ = qt::criar_rotulo_estado(this, {25, 125}, 250);
    show();
    return qt::esperando_servidor(estado_, QStringLiteral("Conectando ao banco de dados…"),
                                  [] { return static_cast<bool>(banco::conecta_ex()); });
}

void JanelaLogin::construir(AoEntrar ao_entrar) {
    ao_entrar_ = std::move(ao_entrar);
    configurar(*this);

    auto* frame_login = qt::criar_frame(this, "frame_login", {0, 0}, {300, 280});

    auto* titulo = qt::criar_filho<QLabel>(frame_login, "rotulo_titulo", QStringLiteral("Login"));
    titulo->setFont(qt::fonte_roboto(20));
    titulo->move(120, 5);
    qt::ajustar_rotulo(*titulo);

    usuario_ = qt::criar_entrada(frame_login, "usuario", {25, 80}, {250, qt::altura_padrao},
                                 QStringLiteral("Nome do usuário"));
    usuario_->setFont(qt::fonte_roboto(14));

    senha_ = qt::criar_entrada(frame_login, "senha", {25, 130}, {250, qt::altura_padrao},
                               QStringLiteral("Senha"));
    senha_->setFont(qt::fonte_roboto(14));
    senha_->setEchoMode(QLineEdit::Password);

    auto* botao_login = qt::criar_botao(frame_login, "botao_login", QStringLiteral("LOGIN"),
                                        {75, 200}, {150, qt::altura_padrao});
    QObject::connect(botao_login, &QPushButton::clicked, this, [this] { Login(); });

    // The filter sits on the password entry alone, so Return typed in the login name entry does
    // not reach enter_login.
    senha_->installEventFilter(this);

    auto* botao_cadastro = qt::criar_botao_link(
        frame_login, "botao_cadastro", QStringLiteral("Cadastre-se clicando aqui!"), {69, 250});
    QObject::connect(botao_cadastro, &QPushButton::clicked, this, [] { cad_cli_conciliação(); });

    // Between the password and the button, above the frame.
    if (estado_ == nullptr) {
        // Reached when testar_conexao has not run. The empty position does not matter, as the move
        // below places the label in both cases.
        estado_ = qt::criar_rotulo_estado(this, {}, 250);
    }
    estado_->move(25, 165);
    // After a start-up test the label is older than the frame, which fills the whole 300 by 280
    // window and would cover it.
    estado_->raise();
    // Widgets made after the window was shown (for its start-up test) are
    // not shown with it.
    if (isVisible()) {
        for (QWidget* filho : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            filho->show();
        }
    }
}

void JanelaLogin::Login() {
    const QString conferindo = QStringLiteral("Conferindo usuário e senha…");
    // A false answer ends the attempt before the entries are read, and no box is shown from here.
    if (!qt::esperando_servidor(estado_, conferindo, [] { return banco::verifica_user(); })) {
        return;
    }
    const std::string user = usuario_->text().toStdString();
    const std::string password = senha_->text().toStdString();
    if (user.empty() || password.empty()) {
        mensagens::erro("Aviso dos sistema",
                        "Todos os campos precisam ser prenchidos para fazer login!");
        return;
    }
    const banco::Resultado<int> id = qt::esperando_servidor(
        estado_, conferindo, [&] { return banco::Login_BD(user, password); });
    // A failed lookup and an id of 0 or less both leave the window open with the typed values in
    // place.
    if (id && *id > 0 && ao_entrar_) {
        // This runs inside the button's click or the key's event, so the callback must put off
        // deleting the window until that handler has returned.
        ao_entrar_(*id);
    }
}

void JanelaLogin::enter_login(QKeyEvent*) { Login(); }

bool JanelaLogin::eventFilter(QObject* alvo, QEvent* evento) {
    // Only the main Return key, as bound; the keypad's Enter is not Return.
    if (alvo == senha_ && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_Return) {
            enter_login(tecla);
            // Returning true consumes the key, so the entry does not handle the same Return as
            // well.
            return true;
        }
    }
    return QWidget::eventFilter(alvo, evento);
}

}  // namespace saldora::startup
