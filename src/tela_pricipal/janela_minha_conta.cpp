// The account data window.
#include "tela_pricipal/janela_minha_conta.hpp"

#include <string>

#include <QLineEdit>
#include <QPushButton>

#include "banco/contas/contas.hpp"
#include "banco/contas/login_texto.hpp"
#include "common/mensagens.hpp"
#include "common/qt/destinos/espera_servidor.hpp"
#include "common/qt/janela.hpp"
#include "common/qt/widgets.hpp"

namespace saldora::tela_pricipal {
namespace {

// Shows one account's data and saves a changed login name or password. construir() builds the
// entries and fills them through atualiza_campos(); its result tells the caller whether the
// account could be read. salvar() then sends the edited values under the same id_user_ and closes
// the window on success. The full name is for display and is never sent back.
constexpr const char* titulo_aviso = "Aviso do sistema";

// The name is shown, not edited: white text on a grey field.
constexpr const char* folha_nome = R"(
QLineEdit, QLineEdit:disabled { color: #ffffff; background-color: #9d9d9d; border: 0; }
)";

}  // namespace

JanelaMinhaConta::JanelaMinhaConta(int id_user) : id_user_(id_user) {}

bool JanelaMinhaConta::construir() {
    qt::configurar_janela(*this, 320, 220, QStringLiteral("Alterar dados"), qt::Modalidade::modal);

    // The frame is taller than the window: its lowest 80 pixels are never
    // seen.
    auto* frame_minha_conta = qt::criar_frame(this, "frame_minha_conta", {0, 0}, {320, 300});

    qt::criar_rotulo(frame_minha_conta, "rotulo_nome", QStringLiteral("Nome:"), {10, 0});
    nome_entry_ =
        qt::criar_entrada(frame_minha_conta, "nome_entry", {10, 25}, {300, qt::altura_padrao});
    nome_entry_->setStyleSheet(QString::fromUtf8(folha_nome));
    nome_entry_->setEnabled(false);

    qt::criar_rotulo(frame_minha_conta, "rotulo_usuario", QStringLiteral("Usuário:"), {10, 55});
    user_entry_ =
        qt::criar_entrada(frame_minha_conta, "user_entry", {10, 80}, {300, qt::altura_padrao});

    qt::criar_rotulo(frame_minha_conta, "rotulo_senha", QStringLiteral("Senha:"), {10, 110});
    senha_entry_ =
        qt::criar_entrada(frame_minha_conta, "senha_entry", {10, 135}, {300, qt::altura_padrao},
                          QStringLiteral("Deixe em branco para manter a senha atual"));
    senha_entry_->setEchoMode(QLineEdit::Password);

    estado_ = qt::criar_rotulo_estado(frame_minha_conta, {10, 180}, 90);
    if (!atualiza_campos()) {
        return false;
    }

    auto* botao_salvar =
        qt::criar_botao(frame_minha_conta, "botao_salvar", QStringLiteral("Salvar"), {105, 180},
                        {100, qt::altura_padrao});
    QObject::connect(botao_salvar, &QPushButton::clicked, this, [this] { salvar(); });

    auto* botao_cancelar =
        qt::criar_botao(frame_minha_conta, "botao_cancelar", QStringLiteral("Cancelar"), {210, 180},
                        {100, qt::altura_padrao});
    QObject::connect(botao_cancelar, &QPushButton::clicked, this, [this] { sair(); });
    qt::fechar_com_escape(*this, [this] { sair(); });
    return true;
}

bool JanelaMinhaConta::atualiza_campos() {
    // The window is not shown yet: the busy cursor says it all.
    const banco::Resultado<banco::DadosUser> dados =
        qt::esperando_servidor(nullptr, {}, [this] { return banco::pega_dados_user(id_user_); });
    if (!dados) {
        // A failed connection or query has shown its box; an account that is
        // gone has not.
        if (dados.falha() == banco::Falha::conta_inexistente) {
            mensagens::aviso(titulo_aviso, "Não foi possível ler os dados da conta.");
        }
        return false;
    }

    nome_entry_->setEnabled(true);
    nome_entry_->setCursorPosition(0);
    nome_entry_->insert(QString::fromStdString(dados->nome));
    nome_entry_->setEnabled(false);

    user_entry_->insert(QString::fromStdString(dados->usuario));
    usuario_atual_ = dados->usuario;
    return true;
}

void JanelaMinhaConta::salvar() {
    const std::string usuario = user_entry_->text().toStdString();
    // An empty login name would lock the account out: the login window
    // refuses to sign in with one.
    if (usuario.empty()) {
        mensagens::aviso(titulo_aviso, "Favor preencher o usuário para salvar.");
        return;
    }
    // Only a new login is held to the rule: the one kept may predate it.
    if (const auto recusa = banco::login_recusado(usuario);
        recusa && banco::login_nfc(usuario) != banco::login_nfc(usuario_atual_)) {
        mensagens::aviso(titulo_aviso, *recusa);
        return;
    }
    const std::string senha = senha_entry_->text().toStdString();
    const banco::Resultado<> salvo =
        qt::esperando_servidor(estado_, QStringLiteral("Salvando…"),
                               [&] { return banco::salva_dados_user(id_user_, usuario, senha); });
    if (salvo) {
        mensagens::informacao(titulo_aviso, "Dados alterados com sucesso!");
        close();
    } else if (salvo.falha() == banco::Falha::ja_cadastrado) {
        mensagens::aviso(titulo_aviso,
                         "Já existe um cadastrado com esse \"usuario\", favor revisar.");
    }
}

void JanelaMinhaConta::sair() { close(); }

}  // namespace saldora::tela_pricipal
