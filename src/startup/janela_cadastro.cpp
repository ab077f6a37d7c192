// The self-registration window.
#include "startup/janela_cadastro.hpp"

#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "banco/conexao/conexao.hpp"
#include "banco/contas/cadastro_duplicado.hpp"
#include "banco/contas/contas.hpp"
#include "banco/contas/login_texto.hpp"
#include "common/mensagens.hpp"
#include "common/qt/aparencia.hpp"
#include "common/qt/destinos/espera_servidor.hpp"
#include "common/qt/janela.hpp"
#include "common/qt/widgets.hpp"

namespace saldora::startup {
namespace {

constexpr const char* titulo_aviso = "Aviso do sistema";
constexpr const char* texto_ja_cadastrado =
    "Já existe um cadastrado com esse \"nome\" ou \"usuario\", favor revisar.";

// The window has no frame: its own grey lies behind the labels and around
// the rounded corners of the entries.
constexpr const char* folha_cadastro = R"(
QWidget#janela_cadastro { background-color: #e5e5e5; }
QLabel { background-color: #e5e5e5; }
QLineEdit { border: 0; border-radius: 5px; }
)";

}  // namespace

void JanelaCadastro::construir() {
    qt::configurar_janela(*this, 440, 165, QStringLiteral("Cadastro usuario - conciliação"),
                          qt::Modalidade::modal);
    setStyleSheet(qt::folha_estilo() + QString::fromUtf8(folha_cadastro));

    qt::criar_rotulo(this, "rotulo_nome", QStringLiteral("Nome:"), {10, 10});
    qt::criar_rotulo(this, "rotulo_usuario", QStringLiteral("Usuario:"), {10, 50});
    qt::criar_rotulo(this, "rotulo_senha", QStringLiteral("Senha:"), {10, 90});

    nome_cli_conciliação_ = qt::criar_entrada(this, "nome_cli_conciliacao", {70, 10}, {360, 27});
    usuario_cli_conciliação_ =
        qt::criar_entrada(this, "usuario_cli_conciliacao", {70, 50}, {200, 27});
    senha_cli_conciliação_ = qt::criar_entrada(this, "senha_cli_conciliacao", {70, 90}, {200, 27});
    senha_cli_conciliação_->setEchoMode(QLineEdit::Password);

    auto* botao_salvar = qt::criar_botao(this, "botao_salvar", QStringLiteral("Salvar"), {225, 130},
                                         {100, qt::altura_padrao});
    QObject::connect(botao_salvar, &QPushButton::clicked, this,
                     [this] { salva_cli_conciliação(); });

    auto* botao_fechar = qt::criar_botao(this, "botao_fechar", QStringLiteral("Fechar"), {330, 130},
                                         {100, qt::altura_padrao});
    QObject::connect(botao_fechar, &QPushButton::clicked, this,
                     [this] { sair_cad_cli_conciliação(); });
    qt::fechar_com_escape(*this, [this] { sair_cad_cli_conciliação(); });
    estado_ = qt::criar_rotulo_estado(this, {10, 130}, 210);
}

void JanelaCadastro::salva_cli_conciliação() {
    // The connection comes first: without it nothing is read or tested. It
    // serves the duplicate test only.
    const QString salvando = QStringLiteral("Salvando o cadastro…");
    banco::Conexao conexao =
        qt::esperando_servidor(estado_, salvando, [] { return banco::conecta_ex(); });
    if (!conexao) {
        return;
    }

    const std::string nome = nome_cli_conciliação_->text().toStdString();
    const std::string usuario = usuario_cli_conciliação_->text().toStdString();
    const std::string senha = senha_cli_conciliação_->text().toStdString();
    if (nome.empty() || usuario.empty() || senha.empty()) {
        mensagens::aviso(titulo_aviso, "Favor preencher todos os campos para salvar.");
        return;
    }
    if (const auto recusa = banco::login_recusado(usuario)) {
        mensagens::aviso(titulo_aviso, *recusa);
        return;
    }

    const banco::Resultado<bool> duplicado = qt::esperando_servidor(
        estado_, salvando, [&] { return banco::existe_cadastro(conexao, nome, usuario); });
    if (!duplicado) {
        mensagens::erro(titulo_aviso, "Ocorreu um erro durante o processo.\n" + duplicado.texto());
        return;
    }
    if (*duplicado) {
        mensagens::aviso(titulo_aviso, texto_ja_cadastrado);
        return;
    }
    // Let go before the insert, which hashes the password and opens its own
    // connection: a save never holds two connections, nor one while hashing.
    conexao = banco::Conexao{};

    const banco::Resultado<> salvo = qt::esperando_servidor(
        estado_, salvando, [&] { return banco::salva_cli_conciliação_BD(nome, usuario, senha); });
    if (salvo == banco::Falha::ja_cadastrado) {
        // Another registration of the same name or login name got in between
        // the test and the insert.
        mensagens::aviso(titulo_aviso, texto_ja_cadastrado);
        return;
    }
    if (!salvo) {
        // A refused insert has shown its box and gets the window's own; a
        // failed connection or commit ends here without a word.
        if (salvo.falha() == banco::Falha::recusada) {
            mensagens::erro(titulo_aviso,
                            "Ocorreu um problema e o cadastro não pode ser salva, favor revisar.");
        }
        return;
    }

    // The window is deleted once this handler has returned to the event
    // loop; the success box follows its destruction, never the other way.
    QObject::connect(
        this, &QObject::destroyed, qApp,
        [] { mensagens::informacao(titulo_aviso, "Usuário salvo com sucesso!"); },
        Qt::QueuedConnection);
    sair_cad_cli_conciliação();
}

void JanelaCadastro::sair_cad_cli_conciliação() {
    // The window deletes itself on close (qt::criar_subjanela); the close
    // box reaches the same close.
    close();
}

}  // namespace saldora::startup
