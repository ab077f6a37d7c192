// The account data window, opened from the main window's account button,
// against a database of the test server; boxes are recorded.
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "banco/configuracao/dados_conexao.hpp"
#include "banco/contas/contas.hpp"
#include "banco/contas/login_texto.hpp"
#include "banco/contas/senha_protegida.hpp"
#include "common/mensagens.hpp"
#include "common/qt/janela_teste.hpp"
#include "support/banco_teste.hpp"
#include "support/caixas_banco.hpp"
#include "support/corte_commit.hpp"
#include "tela_pricipal/tela_principal.hpp"

namespace m = saldora::mensagens;
namespace t = saldora::teste;
namespace banco = saldora::banco;
using saldora::tela_pricipal::TelaPrincipal;

namespace {

// These boxes are compared as whole values, so a test that expects one pins its type, title and
// text together.
const m::Mensagem alterado{m::Tipo::informacao, "Aviso do sistema", "Dados alterados com sucesso!"};
const m::Mensagem usuario_vazio{m::Tipo::aviso, "Aviso do sistema",
                                "Favor preencher o usuário para salvar."};
const m::Mensagem usuario_em_uso{m::Tipo::aviso, "Aviso do sistema",
                                 "Já existe um cadastrado com esse \"usuario\", favor revisar."};
const m::Mensagem conta_sumiu{m::Tipo::aviso, "Aviso do sistema",
                              "Não foi possível ler os dados da conta."};

// Held as UTF-8 bytes and decoded with QString::fromUtf8 wherever it is used: once as the expected
// hint of the password entry and once to measure its width.
const char* const dica_senha = "Deixe em branco para manter a senha atual";

// The account "Ana Souza" / "ana" / "segredo" and a second one, and the
// main window of Ana's account.
struct Conta {
    // Members are built in the order they are declared, not the order written here: the database
    // comes first, then both accounts, and only then the main window, which needs Ana's id.
    Conta()
        : outra(banco_teste.inserir_conta("Bia Lima", "bia", "outra")),
          id(banco_teste.inserir_conta("Ana Souza", "ana", "segredo")),
          tela(id) {}
    // Also runs when a failed QVERIFY or QCOMPARE returns from a test early with the window still
    // open. The body runs before the members are destroyed, so the account window is gone before
    // its main window and the database are.
    ~Conta() {
        if (janela) {
            janela->close();
        }
        t::apagar_janelas_fechadas();
    }

    // Clicks the main window's account button; true when the account data
    // window opened.
    bool abrir() {
        QWidget* principal = t::janela("janela_principal");
        // The click has to return while the account window is still open: the lookup below and
        // every later step of a test run after it.
        QTest::mouseClick(principal->findChild<QPushButton*>(QStringLiteral("botao_minha_conta")),
                          Qt::LeftButton);
        // Assigned before the check, so after a failed opening janela is null and the destructor
        // has nothing to close.
        janela = principal->findChild<QWidget*>(QStringLiteral("janela_minha_conta"));
        if (!janela) {
            return false;
        }
        // Looked up anew at each opening, because a test that closes and reopens the window gets
        // new entries and the old pointers no longer hold.
        nome = janela->findChild<QLineEdit*>(QStringLiteral("nome_entry"));
        usuario = janela->findChild<QLineEdit*>(QStringLiteral("user_entry"));
        senha = janela->findChild<QLineEdit*>(QStringLiteral("senha_entry"));
        return true;
    }
    // The click is delivered before this returns, so a test can look at the recorded boxes and the
    // window's state on the next line.
    void clicar(const char* botao) {
        QTest::mouseClick(janela->findChild<QPushButton*>(QLatin1String(botao)), Qt::LeftButton);
    }
    // The entry is emptied first, so it ends up holding just the new login: "ana" becomes "bia",
    // not a mixture of the two.
    void trocar_usuario(const QString& novo) {
        usuario->clear();
        t::digitar(usuario, novo);
    }
    // Reads the rows again at each call and returns a copy, so a value taken before a save can be
    // compared with one taken after it.
    t::LinhaUsuario linha() {
        for (const t::LinhaUsuario& l : banco_teste.linhas()) {
            if (l.id_usuario == id) {
                return l;
            }
        }
        // When the account has no row this is an empty row, not an error; a test comparing its
        // fields with expected text then fails on the value.
        return {};
    }
    // Whether a login with these values opens Ana's account, without a box.
    bool entra(const std::string& u, const std::string& s) {
        // A recorder of its own, so boxes recorded earlier by the calling test do not count here.
        m::Gravador gravador;
        // The order of the two operands matters: the login runs first, and the boxes are looked at
        // only after it has had the chance to raise one.
        return banco::Login_BD(u, s) == id && gravador.mensagens().empty();
    }

    // Declared first so that it outlives everything below: members are destroyed in reverse order,
    // and the main window goes before the database.
    t::BancoTeste banco_teste;
    const int outra;
    const int id;
    TelaPrincipal tela;
    // Becomes null by itself when the window is deleted. Tests rely on this to tell a window that
    // is closed but still exists (not visible) from one that is gone (null).
    QPointer<QWidget> janela;
    // Plain pointers to children of the window, unlike janela: they are not reset when it is
    // deleted, so they may be used only between a successful abrir and the window's deletion.
    QLineEdit* nome = nullptr;
    QLineEdit* usuario = nullptr;
    QLineEdit* senha = nullptr;
};

}  // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name without that ending. Every test builds its own Conta, so it may alter the
// accounts, the table or the connection without another test depending on the result.
class TesteMinhaConta : public QObject {
    Q_OBJECT

private slots:
    void janela_tem_o_tamanho_a_posicao_e_os_widgets_da_tabela() {
        Conta conta;
        QVERIFY(conta.abrir());
        QWidget& janela = *conta.janela;
        t::conferir_janela(janela, {320, 220}, QStringLiteral("Alterar dados"));
        // Each row gives object name, position, size and text, with empty braces where no value is
        // given. The three label and entry pairs repeat every 55 pixels (labels at 0, 55, 110;
        // entries at 25, 80, 135), and the Cancelar button ends at 210 + 100 = 310, the same right
        // edge as the entries at 10 + 300.
        t::conferir_widgets(
            janela, {
                        {"frame_minha_conta", {0, 0}, {320, 300}, {}},
                        {"rotulo_nome", {10, 0}, {}, QStringLiteral("Nome:")},
                        {"nome_entry", {10, 25}, {300, 28}, {}},
                        {"rotulo_usuario", {10, 55}, {}, QStringLiteral("Usuário:")},
                        {"user_entry", {10, 80}, {300, 28}, {}},
                        {"rotulo_senha", {10, 110}, {}, QStringLiteral("Senha:")},
                        {"senha_entry", {10, 135}, {300, 28}, QString::fromUtf8(dica_senha)},
                        {"botao_salvar", {105, 180}, {100, 28}, QStringLiteral("Salvar")},
                        {"botao_cancelar", {210, 180}, {100, 28}, QStringLiteral("Cancelar")},
                    });
        QCOMPARE(janela.windowModality(), Qt::ApplicationModal);
        QCOMPARE(QApplication::activeModalWidget(), &janela);
        // The whole hint is readable in the password entry.
        QVERIFY(conta.senha->fontMetrics().horizontalAdvance(QString::fromUtf8(dica_senha)) <
                conta.senha->width() - 16);
    }

    void campos_ao_abrir() {
        Conta conta;
        QVERIFY(conta.abrir());
        // The name is a display field, white on grey, that takes no typing.
        QCOMPARE(conta.nome->text(), QStringLiteral("Ana Souza"));
        QVERIFY(!conta.nome->isEnabled());
        // Typing is tried as well as the enabled flag, so the comparison after it shows that key
        // events leave the name as it was.
        t::digitar(conta.nome, QStringLiteral("X"));
        QCOMPARE(conta.nome->text(), QStringLiteral("Ana Souza"));
        QVERIFY(QTest::qWaitForWindowExposed(conta.janela));
        const QImage imagem = conta.nome->grab().toImage();
        // A point 12 pixels from the right edge at mid height lies beyond the short name, so it
        // shows the background. pixel() returns alpha in the top byte; the mask drops it, so
        // 0xff9d9d9d compares as 0x9d9d9d.
        QCOMPARE(imagem.pixel(imagem.width() - 12, imagem.height() / 2) & 0xffffff, 0x9d9d9du);
        // Counts pure white pixels in the left half, where the name is drawn. Smoothed glyph edges
        // are blends and not counted, and the total depends on the font, so the test asks for more
        // than 10 rather than an exact number.
        int brancos = 0;
        for (int x = 0; x < imagem.width() / 2; ++x) {
            for (int y = 0; y < imagem.height(); ++y) {
                brancos += (imagem.pixel(x, y) & 0xffffff) == 0xffffffu ? 1 : 0;
            }
        }
        QVERIFY2(brancos > 10, qPrintable(QString::number(brancos)));

        // The login name plainly; the password entry empty, showing only its
        // hint, and masked once typed in.
        QCOMPARE(conta.usuario->text(), QStringLiteral("ana"));
        QVERIFY(conta.usuario->isEnabled());
        QCOMPARE(conta.usuario->echoMode(), QLineEdit::Normal);
        QVERIFY(conta.senha->text().isEmpty());
        QVERIFY(conta.senha->isEnabled());
        t::digitar(conta.senha, QStringLiteral("nõva"));
        // displayText is what the entry paints, with one mask character for each character typed:
        // "nõva" is four characters, though five bytes in UTF-8, and gives four asterisks.
        QCOMPARE(conta.senha->displayText(), QStringLiteral("****"));
    }

    void salvar_sem_mudar_envia_a_alteracao_e_fecha_depois_da_caixa() {
        Conta conta;
        QVERIFY(conta.abrir());
        // Changed behind the window's back: an unchanged save writes the
        // window's values back.
        conta.banco_teste.executar("update usuario set usuario = 'mudou' where id_usuario = $1",
                                   {std::to_string(conta.id)});
        // Taken from the database before the save; comparing the stored value itself shows that an
        // empty password entry leaves the column untouched.
        const std::string senha_antes = conta.linha().senha;
        // Three outcomes stay apart: empty means no box was raised, false that the window was
        // already closed at the box, true that it was still visible. Declared before the recorder
        // because the callback writes to it by reference.
        std::optional<bool> aberta_na_caixa;
        m::Gravador gravador([&](const m::Mensagem&) {
            aberta_na_caixa = conta.janela && conta.janela->isVisible();
        });
        conta.clicar("botao_salvar");
        QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{alterado});
        QCOMPARE(aberta_na_caixa, std::optional<bool>(true));
        // At this point the window is only hidden; it still exists, so it can be asked. The
        // pointer turns null after the closed windows are deleted on the next line.
        QVERIFY(!conta.janela->isVisible());
        t::apagar_janelas_fechadas();
        QVERIFY(!conta.janela);
        QVERIFY(!QApplication::activeModalWidget());

        const t::LinhaUsuario linha = conta.linha();
        QCOMPARE(linha.nome, std::string("Ana Souza"));
        // The row held 'mudou' just before the click, so "ana" here proves that the save really
        // wrote and was not skipped for lack of edits.
        QCOMPARE(linha.usuario, std::string("ana"));
        QCOMPARE(linha.senha, senha_antes);
        QVERIFY(conta.entra("ana", "segredo"));
    }

    void senha_vazia_mantem_a_atual() {
        Conta conta;
        QVERIFY(conta.abrir());
        conta.trocar_usuario(QStringLiteral("ana.souza"));
        m::Gravador gravador;
        conta.clicar("botao_salvar");
        QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{alterado});
        QCOMPARE(conta.linha().usuario, std::string("ana.souza"));
        // Logging in with the new login and the old password checks both halves at once: the login
        // changed and the password did not.
        QVERIFY(conta.entra("ana.souza", "segredo"));
    }

    void nova_senha_vale_e_a_antiga_nao_e_o_id_nao_muda() {
        Conta conta;
        QVERIFY(conta.abrir());
        conta.trocar_usuario(QStringLiteral("anás"));
        // The quotes would break a statement assembled from plain text, and the accent in the
        // login is not ASCII; the login further down succeeds only if both arrive as typed.
        t::digitar(conta.senha, QStringLiteral("nova 'senha'"));
        {
            m::Gravador gravador;
            conta.clicar("botao_salvar");
            QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{alterado});
        }
        t::apagar_janelas_fechadas();
        QVERIFY(conta.entra("anás", "nova 'senha'"));
        {
            m::Gravador gravador;
            // A refused login returns 0, which is not an account id, and raises its own box, so it
            // gets a separate recorder.
            QVERIFY(banco::Login_BD("anás", "segredo") == 0);
            QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{t::aviso_login_incorreto});
        }
        // The column must hold a value in the hash format, not the password as it was typed.
        QVERIFY(banco::e_hash_senha(conta.linha().senha));
        QCOMPARE(conta.tela.id_user, conta.id);
        // The id is kept in two places, the field of TelaPrincipal and a property of its window; a
        // save must leave both alone.
        QCOMPARE(t::janela("janela_principal")->property("id_user"), QVariant(conta.id));

        // A fresh opening reads the account afresh.
        QVERIFY(conta.abrir());
        QCOMPARE(conta.usuario->text(), QStringLiteral("anás"));
        QVERIFY(conta.senha->text().isEmpty());
    }

    // A login name that another account holds is refused with a warning of
    // the window's; nothing is written and the window stays as typed.
    void usuario_de_outra_conta_e_recusado() {
        Conta conta;
        QVERIFY(conta.abrir());
        conta.trocar_usuario(QStringLiteral("bia"));
        t::digitar(conta.senha, QStringLiteral("nova"));
        m::Gravador gravador;
        conta.clicar("botao_salvar");
        // Closed windows are deleted before the checks, so a window wrongly closed by the refusal
        // would show up as a null pointer below.
        t::apagar_janelas_fechadas();
        QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{usuario_em_uso});
        QVERIFY(conta.janela && conta.janela->isVisible());
        QCOMPARE(conta.usuario->text(), QStringLiteral("bia"));
        QCOMPARE(conta.senha->text(), QStringLiteral("nova"));
        QCOMPARE(conta.linha().usuario, std::string("ana"));
        QVERIFY(conta.entra("ana", "segredo"));
    }

    // A new login with a character that cannot be seen is refused with the
    // reason; the account keeps its login.
    void usuario_com_caractere_invisivel_e_recusado() {
        Conta conta;
        QVERIFY(conta.abrir());
        // Spelled as escaped bytes, since in the source the login would otherwise look the same as
        // plain "ana".
        const std::string invisivel = "ana\xe2\x80\x8b";
        conta.trocar_usuario(QString::fromStdString(invisivel));
        m::Gravador gravador;
        conta.clicar("botao_salvar");
        t::apagar_janelas_fechadas();
        // The expected text comes from login_recusado itself, which must give a reason for this
        // login. The test therefore pins that the window shows that reason, not how it is worded.
        const m::Mensagem recusa{m::Tipo::aviso, "Aviso do sistema",
                                 *banco::login_recusado(invisivel)};
        QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{recusa});
        QVERIFY(conta.janela && conta.janela->isVisible());
        QCOMPARE(conta.linha().usuario, std::string("ana"));
    }

    // A login kept from before the rule is not new: changing only the
    // password keeps it.
    void usuario_invisivel_ja_guardado_fica() {
        Conta conta;
        const std::string antigo = "ana\xe2\x80\x8b";
        // Stored by direct SQL, past the window's check, and before the window opens, so the
        // window loads it as the account's present login.
        conta.banco_teste.executar("update usuario set usuario = $1 where id_usuario = $2",
                                   {antigo, std::to_string(conta.id)});
        QVERIFY(conta.abrir());
        t::digitar(conta.senha, QStringLiteral("nova"));
        m::Gravador gravador;
        conta.clicar("botao_salvar");
        t::apagar_janelas_fechadas();
        // The count is checked first because a failed QCOMPARE leaves the test, which keeps the
        // index on the next line within bounds.
        QCOMPARE(gravador.mensagens().size(), 1u);
        QCOMPARE(gravador.mensagens()[0].tipo, m::Tipo::informacao);
        QCOMPARE(conta.linha().usuario, antigo);
        QVERIFY(conta.entra(antigo, "nova"));
    }

    void usuario_vazio_e_recusado_e_a_janela_fica() {
        Conta conta;
        QVERIFY(conta.abrir());
        conta.usuario->clear();
        // A new password is typed too, so the login at the end shows that the refusal stops the
        // whole save and not just the login's part.
        t::digitar(conta.senha, QStringLiteral("nova"));
        m::Gravador gravador;
        conta.clicar("botao_salvar");
        t::apagar_janelas_fechadas();
        QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{usuario_vazio});
        QVERIFY(conta.janela && conta.janela->isVisible());
        QVERIFY(conta.usuario->text().isEmpty());
        QCOMPARE(conta.senha->text(), QStringLiteral("nova"));
        QCOMPARE(conta.linha().usuario, std::string("ana"));
        QVERIFY(conta.entra("ana", "segredo"));
    }

    void cancelar_e_caixa_de_fechar_descartam_as_edicoes_data() {
        QTest::addColumn<QString>("como");
        QTest::newRow("Cancelar") << "botao";
        QTest::newRow("caixa de fechar") << "caixa";
        QTest::newRow("Escape numa entrada") << "escape";
    }
    void cancelar_e_caixa_de_fechar_descartam_as_edicoes() {
        QFETCH(QString, como);
        Conta conta;
        QVERIFY(conta.abrir());
        conta.trocar_usuario(QStringLiteral("outro"));
        t::digitar(conta.senha, QStringLiteral("nova"));
        m::Gravador gravador;
        if (como == "botao") {
            conta.clicar("botao_cancelar");
        } else if (como == "escape") {
            // Sent to the entry and not to the window: the key has to travel from the focused
            // child up to the window to close it.
            QTest::keyClick(conta.senha, Qt::Key_Escape);
        } else {
            conta.janela->close();  // what the window manager's close box sends
        }
        t::apagar_janelas_fechadas();
        QVERIFY(!conta.janela);
        QVERIFY(gravador.mensagens().empty());
        QVERIFY(conta.entra("ana", "segredo"));
        // Reopening must show the stored login and an empty password, not the edits that were
        // dropped.
        QVERIFY(conta.abrir());
        QCOMPARE(conta.usuario->text(), QStringLiteral("ana"));
        QVERIFY(conta.senha->text().isEmpty());
    }

    // The connection is cut at the COMMIT of the save: committed behind the
    // cut, the window says it is done and closes; cut before the server got
    // it, the box says nothing was stored and the window stays as typed.
    // Either way there is a box, and it tells the truth.
    void corte_no_commit_da_sempre_uma_caixa_verdadeira_data() {
        QTest::addColumn<bool>("depois");
        QTest::newRow("depois do servidor") << true;
        QTest::newRow("antes do servidor") << false;
    }
    void corte_no_commit_da_sempre_uma_caixa_verdadeira() {
        QFETCH(bool, depois);
        Conta conta;
        QVERIFY(conta.abrir());
        // The two numbers choose the side of the cut: 0.0 and 1.0 for a cut after the server has
        // the COMMIT, 1.0 and 0.0 for one before it.
        t::CortesNoCommit cortes(conta.banco_teste.dados().porta_bd, depois ? 0.0 : 1.0,
                                 depois ? 1.0 : 0.0);
        banco::DadosConexao dados = conta.banco_teste.dados();
        dados.porta_bd = cortes.porta();
        dados.sem_tls = true;  // the relay reads the statements
        // The relay is put in place only after the window has opened, so the reading of the
        // account went straight to the server and the save is what meets the cut.
        banco::definir_dados_conexao(dados);
        conta.trocar_usuario(QStringLiteral("ana_nova"));
        m::Gravador gravador;
        conta.clicar("botao_salvar");
        QCOMPARE(gravador.mensagens().size(), std::size_t{1});
        if (depois) {
            QCOMPARE(gravador.mensagens()[0], alterado);
            // Closed windows have not been deleted yet in this test, so the pointer can still be
            // followed.
            QVERIFY(!conta.janela->isVisible());
            QCOMPARE(conta.linha().usuario, std::string("ana_nova"));
        } else {
            QVERIFY2(gravador.mensagens()[0].texto.find("a alteração não foi gravada") !=
                         std::string::npos,
                     gravador.mensagens()[0].texto.c_str());
            QVERIFY(conta.janela->isVisible());
            QCOMPARE(conta.usuario->text(), QStringLiteral("ana_nova"));
            QCOMPARE(conta.linha().usuario, std::string("ana"));
        }
        // The relay reports its cuts on each side. A sum of 1 means the save met the cut exactly
        // once, so the box was not reached with no cut made or after a second one.
        const auto [antes_, depois_] = cortes.parar();
        QCOMPARE(antes_ + depois_, 1);
    }

    // When saving fails the window stays as typed; only the store's own box,
    // if any, is shown.
    void falha_ao_salvar_mantem_a_janela_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("atualização recusada") << "atualizacao";
        QTest::newRow("commit recusado") << "commit";
        QTest::newRow("sem conexão") << "conexao";
    }
    void falha_ao_salvar_mantem_a_janela() {
        QFETCH(QString, caso);
        Conta conta;
        QVERIFY(conta.abrir());
        // Each fault is set up after the window has opened, so the account loads normally and only
        // the save fails. The constraint forbids just 'novo', so the existing rows "ana" and "bia"
        // satisfy it and the alter itself succeeds.
        if (caso == QLatin1String("atualizacao")) {
            conta.banco_teste.executar(
                "alter table usuario add constraint usuario_permitido check (usuario <> 'novo')");
        } else if (caso == QLatin1String("commit")) {
            // Unlike the constraint, this lets the update through and fails only at the end of the
            // transaction; the login must still be unchanged.
            conta.banco_teste.recusar_commits();
        } else {
            banco::definir_dados_conexao(t::servidor_inalcancavel());
        }
        conta.trocar_usuario(QStringLiteral("novo"));
        t::digitar(conta.senha, QStringLiteral("nova"));
        m::Gravador gravador;
        conta.clicar("botao_salvar");
        t::apagar_janelas_fechadas();
        if (caso == QLatin1String("atualizacao")) {
            QCOMPARE(gravador.mensagens().size(), std::size_t{1});
            const m::Mensagem& caixa = gravador.mensagens()[0];
            QCOMPARE(caixa.tipo, m::Tipo::erro);
            QVERIFY2(caixa.texto.starts_with(t::recusa_do_servidor("Erro encontrato:\n")),
                     caixa.texto.c_str());
            // The constraint's name in the text shows that the server's own reason reaches the
            // user.
            QVERIFY(caixa.texto.find("usuario_permitido") != std::string::npos);
        } else if (caso == QLatin1String("commit")) {
            QCOMPARE(gravador.mensagens().size(), std::size_t{1});
            QVERIFY(gravador.mensagens()[0].texto.find("recusado no commit") != std::string::npos);
        } else {
            QCOMPARE(t::sem_detalhes(gravador.mensagens()),
                     std::vector<m::Mensagem>{t::aviso_sem_conexao()});
        }
        QVERIFY(conta.janela && conta.janela->isVisible());
        QCOMPARE(conta.usuario->text(), QStringLiteral("novo"));
        QCOMPARE(conta.senha->text(), QStringLiteral("nova"));
        // The unreachable server is replaced by the test database again before the account is read
        // back.
        banco::definir_dados_conexao(conta.banco_teste.dados());
        QCOMPARE(conta.linha().usuario, std::string("ana"));
    }

    // Without the account's record no window is left: only the box that
    // says why.
    void conta_ilegivel_nao_abre_janela_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("conta removida") << "removida";
        QTest::newRow("consulta com falha") << "consulta";
        QTest::newRow("sem conexão") << "conexao";
    }
    void conta_ilegivel_nao_abre_janela() {
        QFETCH(QString, caso);
        Conta conta;
        // Each fault is set up once the main window exists but before the button is clicked, so it
        // strikes the reading of the account.
        if (caso == QLatin1String("removida")) {
            conta.banco_teste.executar("delete from usuario where id_usuario = $1",
                                       {std::to_string(conta.id)});
        } else if (caso == QLatin1String("consulta")) {
            // The row is still there, but a query that names the column nome now fails at the
            // server: an error box, as opposed to the warning for a missing account.
            conta.banco_teste.executar("alter table usuario rename column nome to nome_completo");
        } else {
            banco::definir_dados_conexao(t::servidor_inalcancavel());
        }
        m::Gravador gravador;
        QVERIFY(!conta.abrir());
        t::apagar_janelas_fechadas();
        if (caso == QLatin1String("removida")) {
            QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{conta_sumiu});
        } else if (caso == QLatin1String("consulta")) {
            QCOMPARE(gravador.mensagens().size(), std::size_t{1});
            const m::Mensagem& caixa = gravador.mensagens()[0];
            QCOMPARE(caixa.tipo, m::Tipo::erro);
            QCOMPARE(caixa.titulo, std::string("Aviso do sistema"));
            QVERIFY2(caixa.texto.starts_with(t::recusa_do_servidor("Erro encontrato:\n")),
                     caixa.texto.c_str());
        } else {
            QCOMPARE(t::sem_detalhes(gravador.mensagens()),
                     std::vector<m::Mensagem>{t::aviso_sem_conexao()});
        }
        QWidget* principal = t::janela("janela_principal");
        // Searched after closed windows have been deleted, so not even a hidden window may remain
        // under the main one.
        QVERIFY(principal->findChildren<QWidget*>(QStringLiteral("janela_minha_conta")).isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(principal->isVisible());
    }
};

// Supplies main with a QApplication, which the widgets need. The .moc include below is required
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TesteMinhaConta)
#include "minha_conta_test.moc"
