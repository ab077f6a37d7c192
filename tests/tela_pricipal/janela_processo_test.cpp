// The statement processing window: folder choice, the run on real statement
// PDFs, the status line while the outcome box is open, and the outcome boxes.
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "common/abertura.hpp"
#include "common/escolha_pasta.hpp"
#include "common/mensagens.hpp"
#include "common/qt/destinos/caixas_mensagem.hpp"
#include "common/qt/destinos/seletor_pasta.hpp"
#include "common/qt/janela_teste.hpp"
#include "common/texto/caminho_utf8.hpp"
#include "processo/leitores/processo_filho.hpp"
#include "support/fixtura_pdf.hpp"
#include "support/planilha_editada.hpp"
#include "tela_pricipal/janela_processo.hpp"
#include "tela_pricipal/tela_principal.hpp"

namespace fs = std::filesystem;
namespace m = saldora::mensagens;
namespace t = saldora::teste;

namespace {

// Clicks through the processing window and checks what a user gets from it: the message boxes, the
// status line, the workbook on disk and whether the window is still open. Tests usually build a
// Processo, which opens the window from the main one and answers folder requests from a queue,
// then compare the boxes a Gravador recorded with the Mensagem constants. A recorder or timer has
// to be set up before the click it watches, since the click returns when the run and its boxes are
// over. initTestCase prepares the sample PDFs that tests copy into temporary folders.
const m::Mensagem sem_pasta{
    m::Tipo::informacao, "Aviso do sistema",
    "Favor selecionar a pasta onde estão os extratos para poder executar o processo."};
// The empty callbacks do not stand for boxes without actions:
// abrir_planilha_e_abrir_pasta_usam_o_abridor compares a recorded box with this value and then
// runs that box's two actions.
const m::Mensagem concluido{m::Tipo::informacao,
                            "Aviso do sistema",
                            "Processo concluido!\n\nVocê encontrará a planilha gerada na mesma "
                            "pasta onde estão os extrados.",
                            "",
                            {{"Abrir planilha", {}}, {"Abrir pasta", {}}}};
// Comes after pasta_inexistente when the chosen folder is gone. A folder that exists but has no
// PDF ends in concluido instead.
const m::Mensagem nada_gerado{m::Tipo::informacao, "Aviso do sistema",
                              "Não foram encontrados arquivos para processar, sendo assim não foi "
                              "gerada nenhuma planilha."};
const m::Mensagem pasta_inexistente{m::Tipo::informacao, "Aviso do sistema",
                                    "O diretório especificado não existe."};

const char* const planilha = "conciliação.xlsx";

// The note on the samples' statements (December 2025) when the declaration,
// of the year before the clock's, is of another year; empty otherwise.
std::string nota_das_amostras() {
    const std::time_t agora = std::time(nullptr);
    const int ano = std::localtime(&agora)->tm_year + 1900 - 1;
    return ano == 2025 ? std::string()
                       : "os extratos são de 12/2025, e a declaração é de 31 de dezembro de " +
                             std::to_string(ano);
}

// `caixa` with the samples' note in its text and at the end of its details.
m::Mensagem com_nota(m::Mensagem caixa) {
    if (const std::string nota = nota_das_amostras(); !nota.empty()) {
        caixa.texto += "\n\n" + nota;
        caixa.detalhes += (caixa.detalhes.empty() ? "" : "\n") + nota;
    }
    return caixa;
}

// The main window with its processing window open.
struct Processo {
    Processo() {
        tela.processar_extratos();
        janela = t::janela("janela_processo");
        diretorio = janela->findChild<QLineEdit*>(QStringLiteral("diretorio"));
        status = janela->findChild<QLabel*>(QStringLiteral("status"));
    }
    ~Processo() {
        if (janela) {
            janela->close();
        }
        t::apagar_janelas_fechadas();
    }
    void clicar(const char* nome) {
        QTest::mouseClick(janela->findChild<QPushButton*>(QLatin1String(nome)), Qt::LeftButton);
    }
    void escolher(const fs::path& pasta) {
        fila.responder(pasta.string());
        clicar("botao_selecionar");
    }
    // A run whose boxes are taken and dropped.
    void executar_sem_caixas() {
        const m::Gravador caixas;
        clicar("botao_executar");
    }

    saldora::tela_pricipal::TelaPrincipal tela{1};
    // Becomes null when the window is deleted, which the closing tests rely on. diretorio and
    // status are plain pointers and must not be used after that.
    QPointer<QWidget> janela;
    QLineEdit* diretorio = nullptr;
    QLabel* status = nullptr;
    saldora::pasta::RespostasFila fila;
};

// The program's own Qt boxes behind the message seam while it lives.
struct CaixasDoPrograma {
    CaixasDoPrograma() : anterior(m::definir_destino({})) {
        saldora::qt::instalar_caixas_mensagem();
    }
    ~CaixasDoPrograma() { m::definir_destino(anterior); }
    CaixasDoPrograma(const CaixasDoPrograma&) = delete;
    CaixasDoPrograma& operator=(const CaixasDoPrograma&) = delete;
    m::Destino anterior;
};

// What the status line showed while each box was open.
struct StatusNasCaixas {
    // The callback runs as a box is recorded, so it sees the label at that moment and not after
    // the run. It holds this, so the object has to stay where it was built.
    explicit StatusNasCaixas(QLabel*& status)
        : gravador([this, &status](const m::Mensagem&) {
              textos.push_back(status->text());
              cores.push_back(status->palette().color(QPalette::WindowText));
          }) {}
    // The lists are declared before gravador, so they exist before its callback can run and are
    // destroyed after it.
    std::vector<QString> textos;
    std::vector<QColor> cores;
    m::Gravador gravador;
};

// The bank-account column of the workbook, read back by openpyxl.
std::string contas_da_planilha(const fs::path& arquivo) {
    const auto r =
        t::executar({SALDORA_PYTHON, "-c",
                     "import sys, openpyxl\n"
                     "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                     "print(ws.title)\n"
                     "for (c,) in ws.iter_rows(min_col=3, max_col=3, values_only=True):\n"
                     "    print(c or \"\")",
                     t::caminho_de_ferramenta(arquivo)});
    return r.codigo == 0 ? r.saida : "falhou: " + r.saida;
}

// The whole sheet as tests/support/ler_planilha.py reads it with openpyxl.
std::string planilha_lida(const fs::path& arquivo) {
    const auto r =
        t::executar({SALDORA_PYTHON, LER_PLANILHA, t::caminho_de_ferramenta(arquivo)}, true);
    return r.codigo == 0 ? r.saida : "falhou: " + r.saida;
}

}  // namespace

class TesteJanelaProcesso : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        t::ExtratosDeExemplo::preparar(
            {"layout1", "layout2", "layout3", "layout4", "layout5", "layout6"});
    }

    void janela_tem_o_tamanho_a_posicao_e_os_widgets_da_tabela() {
        Processo p;
        QVERIFY(p.janela && p.janela->isVisible());
        t::conferir_janela(*p.janela, {500, 105}, QStringLiteral("Processar extratos"));
        QCOMPARE(p.janela->windowModality(), Qt::ApplicationModal);
        t::conferir_widgets(
            *p.janela, {
                           {"frame_processo", {0, 0}, {500, 105}, {}},
                           {"rotulo_pasta",
                            {5, 10},
                            {},
                            QStringLiteral("Selecione a pasta onde estão os extratos:")},
                           {"diretorio", {5, 35}, {455, 28}, {}},
                           {"botao_selecionar", {465, 35}, {30, 30}, QStringLiteral("+")},
                           {"status", {150, 70}, {}, {}},
                           {"botao_executar", {290, 70}, {100, 28}, QStringLiteral("Executar")},
                           {"botao_fechar", {395, 70}, {100, 28}, QStringLiteral("Fechar")},
                       });
        QVERIFY(p.diretorio->text().isEmpty());
        QVERIFY(!p.diretorio->isEnabled());
        QCOMPARE(p.status->palette().color(QPalette::WindowText), QColor(Qt::red));

        // The running text fits before the run button instead of running
        // under it.
        auto* janela = static_cast<saldora::tela_pricipal::JanelaProcesso*>(p.janela.data());
        // The text is set without a run so that the label can be measured. It starts at x = 150
        // and botao_executar at 290, which leaves it 140 pixels.
        janela->atualizar_status(QStringLiteral("Processando, aguarde...."));
        QVERIFY(p.status->width() >= p.status->sizeHint().width());
        QVERIFY(p.status->geometry().right() < 290);
    }

    void a_pasta_nao_aceita_digitacao() {
        Processo p;
        p.diretorio->setFocus();
        QTest::keyClicks(p.diretorio, "abc");
        QTest::mouseDClick(p.diretorio, Qt::LeftButton);
        QVERIFY(p.diretorio->text().isEmpty());
    }

    void executar_sem_pasta_mostra_so_o_pedido_de_pasta() {
        Processo p;
        StatusNasCaixas caixas(p.status);
        p.clicar("botao_executar");
        // One box and an empty status text: the request for a folder comes before the running text
        // is set, and the chooser is not opened unasked.
        QCOMPARE(caixas.gravador.mensagens(), std::vector<m::Mensagem>{sem_pasta});
        QCOMPARE(caixas.textos, std::vector<QString>{QString()});
        QVERIFY(p.status->text().isEmpty());
        QVERIFY(p.fila.pedidos().empty());
    }

    // The chooser opens at the Documents folder the first time, then at the
    // last folder chosen, also in a new window; a cancelled chooser keeps the
    // folder chosen; a remembered folder that is gone gives way to Documents.
    void seletor_abre_na_ultima_pasta_e_cancelar_mantem_a_escolhida() {
        fs::remove(QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Saldora"),
                             QStringLiteral("preferencias"))
                       .fileName()
                       .toStdString());
        // In the form the chooser takes it: native separators.
        const std::string documentos =
            QDir::toNativeSeparators(
                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                .toStdString();
        fs::create_directories(fs::path(documentos));
        t::PastaTemporaria pasta;
        const std::string escolhida = pasta.caminho().string();
        {
            Processo p;
            p.escolher(pasta.caminho());
            QCOMPARE(p.diretorio->text(), QString::fromStdString(escolhida));
            QVERIFY(!p.diretorio->isEnabled());
            p.clicar("botao_selecionar");  // the queue is empty: cancelled
            QCOMPARE(p.diretorio->text(), QString::fromStdString(escolhida));
            QVERIFY(!p.diretorio->isEnabled());
            QCOMPARE(p.fila.pedidos().size(), 2u);
            QCOMPARE(p.fila.pedidos()[0].início, documentos);
            QCOMPARE(p.fila.pedidos()[1].início, escolhida);
            for (const auto& pedido : p.fila.pedidos()) {
                QCOMPARE(pedido.titulo, std::string("Selecione a pasta"));
            }
        }
        {
            Processo p;
            p.clicar("botao_selecionar");
            QVERIFY(p.diretorio->text().isEmpty());
            QCOMPARE(p.fila.pedidos().back().início, escolhida);
            fs::remove_all(pasta.caminho());
            p.clicar("botao_selecionar");
            QCOMPARE(p.fila.pedidos().back().início, documentos);
        }
    }

    // In a run's middle the status line counts the PDFs whose readers have
    // finished (here three of four, the fourth hanging), in red.
    void status_conta_os_arquivos_lidos_durante_a_execucao() {
        t::PastaTemporaria pasta;
        for (const char* nome : {"layout1", "layout2", "layout3"}) {
            t::ExtratosDeExemplo::copiar(nome, pasta / (std::string(nome) + ".pdf"));
        }
        t::ExtratosDeExemplo::copiar("layout4", pasta / "pendura_abrindo.pdf");
        Processo p;
        static_cast<saldora::tela_pricipal::JanelaProcesso*>(p.janela.data())
            ->definir_leitor(SALDORA_LEITOR_TESTE);
        p.escolher(pasta.caminho());
        QStringList vistos;
        QTimer relogio;
        QElapsedTimer decorrido;
        decorrido.start();
        QObject::connect(&relogio, &QTimer::timeout, [&] {
            if (vistos.isEmpty() || vistos.back() != p.status->text()) {
                vistos.push_back(p.status->text());
            }
            if (p.status->text() == QStringLiteral("Lendo 3 de 4 arquivos...") ||
                decorrido.elapsed() > 20000) {
                relogio.stop();
                p.clicar("botao_cancelar");
            }
        });
        relogio.start(20);
        m::Gravador gravador;
        p.clicar("botao_executar");
        QVERIFY2(vistos.contains(QStringLiteral("Lendo 3 de 4 arquivos...")),
                 qPrintable(vistos.join(QStringLiteral(" | "))));
        for (const QString& texto : vistos) {
            QVERIFY2(texto == QStringLiteral("Processando, aguarde....") ||
                         texto.contains(QRegularExpression(
                             QStringLiteral("^Lendo [0-3] de 4 arquivos\\.\\.\\.$"))),
                     qPrintable(texto));
        }
    }

    void duas_execucoes_geram_a_planilha_com_um_status_durante_a_caixa() {
        t::PastaTemporaria pasta;
        for (const char* nome : {"layout1", "layout3", "layout5"}) {
            t::ExtratosDeExemplo::copiar(nome, pasta / (std::string(nome) + ".pdf"));
        }
        Processo p;
        p.escolher(pasta.caminho());
        {
            StatusNasCaixas caixas(p.status);
            p.clicar("botao_executar");
            QCOMPARE(caixas.gravador.mensagens(), std::vector<m::Mensagem>{com_nota(concluido)});
            QCOMPARE(caixas.textos,
                     std::vector<QString>{QStringLiteral("Processando, aguarde....")});
            QCOMPARE(caixas.cores, std::vector<QColor>{QColor(Qt::red)});
            QVERIFY(p.status->text().isEmpty());
        }
        const std::string primeira = contas_da_planilha(pasta / planilha);
        QVERIFY2(
            primeira.find("CEF - CONTA CORRENTE - 0487 / 006 / 00000071-4") != std::string::npos,
            primeira.c_str());
        QVERIFY(primeira.rfind("Conciliação\n", 0) == 0);

        // The window stays ready for another run on the same folder, whose
        // workbook replaces the first.
        t::ExtratosDeExemplo::copiar("layout6", pasta / "layout6.pdf");
        QCOMPARE(p.diretorio->text(), QString::fromStdString(pasta.caminho().string()));
        {
            StatusNasCaixas caixas(p.status);
            p.clicar("botao_executar");
            QCOMPARE(caixas.gravador.mensagens(), std::vector<m::Mensagem>{com_nota(concluido)});
            QCOMPARE(caixas.textos,
                     std::vector<QString>{QStringLiteral("Processando, aguarde....")});
            QVERIFY(p.status->text().isEmpty());
        }
        const std::string segunda = contas_da_planilha(pasta / planilha);
        QVERIFY2(segunda.find("BANRISUL - FI RENDA FIXA CURTO PRAZO - 0815/06.054321.0-9") !=
                     std::string::npos,
                 segunda.c_str());
    }

    void pasta_sem_pdf_tambem_conclui() {
        t::PastaTemporaria pasta;
        t::gravar_arquivo(pasta / "leia-me.txt", "nada");
        Processo p;
        p.escolher(pasta.caminho());
        m::Gravador gravador;
        p.clicar("botao_executar");
        QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{concluido});
        QVERIFY(fs::exists(pasta / planilha));
    }

    // The outcome box keeps its text, adds how many PDFs did not enter the
    // workbook, and lists in its details, in name order, each one with its
    // reason (damaged, unrecognised, another fund, a name in capitals) and
    // each PDF that holds more statements than its row.
    // During a run the window stays alive with "Cancelar" in the run
    // button's place; cancelling ends the run (here a reader that hangs),
    // writes nothing, leaves an earlier workbook as it was and says so.
    // "Fechar" during a run cancels it and closes the window at its end.
    void cancelar_durante_a_execucao_nao_grava_nada() {
        for (const bool pelo_fechar : {false, true}) {
            t::PastaTemporaria pasta;
            t::ExtratosDeExemplo::copiar("layout2", pasta / "bom.pdf");
            t::ExtratosDeExemplo::copiar("layout1", pasta / "pendura_abrindo.pdf");
            t::gravar_arquivo(pasta / planilha, "planilha anterior");
            Processo p;
            static_cast<saldora::tela_pricipal::JanelaProcesso*>(p.janela.data())
                ->definir_leitor(SALDORA_LEITOR_TESTE);
            p.escolher(pasta.caminho());
            bool viva = false;
            QTimer::singleShot(500, [&] {
                auto* cancelar =
                    p.janela->findChild<QPushButton*>(QStringLiteral("botao_cancelar"));
                auto* executar =
                    p.janela->findChild<QPushButton*>(QStringLiteral("botao_executar"));
                viva = cancelar->isVisible() && !executar->isVisible() &&
                       p.status->text().startsWith(QStringLiteral("Lendo "));
                p.clicar(pelo_fechar ? "botao_fechar" : "botao_cancelar");
            });
            StatusNasCaixas caixas(p.status);
            m::Gravador& gravador = caixas.gravador;
            p.clicar("botao_executar");
            QVERIFY(viva);
            // No count that arrives after the cancel overwrites it.
            QCOMPARE(caixas.textos,
                     std::vector<QString>{QStringLiteral("Cancelando, aguarde....")});
            const m::Mensagem cancelada{m::Tipo::informacao, "Aviso do sistema",
                                        "Processamento cancelado. Nenhuma planilha foi gravada, "
                                        "e uma planilha anterior na pasta ficou como estava."};
            QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{cancelada});
            QCOMPARE(t::ler_arquivo(pasta / planilha), std::string("planilha anterior"));
            QCOMPARE(p.janela.isNull() || !p.janela->isVisible(), pelo_fechar);
            if (!pelo_fechar) {
                QVERIFY(p.janela->findChild<QPushButton*>(QStringLiteral("botao_executar"))
                            ->isVisible());
                QCOMPARE(p.status->text(), QString());
            }
        }
    }

    // Cancelar pressed at any moment of a run, while the workbook is being
    // written and put in place too: the cancel box comes only when the
    // folder is exactly as it was; once the replacement has begun, the run
    // ends and the ordinary outcome box tells of the new workbook. The clicks
    // are spread over the length of a run, every other one on Fechar, which
    // cancels the same way and closes the window at the end.
    void cancelar_a_qualquer_momento_diz_o_que_aconteceu() {
        const m::Mensagem cancelada{m::Tipo::informacao, "Aviso do sistema",
                                    "Processamento cancelado. Nenhuma planilha foi gravada, e "
                                    "uma planilha anterior na pasta ficou como estava."};
        const auto preparar = [](const t::PastaTemporaria& pasta) {
            t::ExtratosDeExemplo::copiar("layout2", pasta / "bom.pdf");
            t::gravar_arquivo(pasta / planilha, "planilha anterior, editada");
        };
        qint64 duracao = 0;
        {
            t::PastaTemporaria pasta;
            preparar(pasta);
            Processo p;
            p.escolher(pasta.caminho());
            m::Gravador gravador;
            QElapsedTimer relogio;
            relogio.start();
            p.clicar("botao_executar");
            duracao = relogio.elapsed();
        }
        constexpr int tentativas = 24;
        int canceladas = 0;
        for (int i = 0; i < tentativas; ++i) {
            t::PastaTemporaria pasta;
            preparar(pasta);
            Processo p;
            p.escolher(pasta.caminho());
            const bool pelo_fechar = i % 2 == 1;
            QTimer clique;
            clique.setSingleShot(true);
            QObject::connect(&clique, &QTimer::timeout, [&] {
                auto* cancelar =
                    p.janela->findChild<QPushButton*>(QStringLiteral("botao_cancelar"));
                if (cancelar->isVisible()) {
                    p.clicar(pelo_fechar ? "botao_fechar" : "botao_cancelar");
                }
            });
            clique.start(static_cast<int>(duracao * i / tentativas));
            m::Gravador gravador;
            p.clicar("botao_executar");
            QCOMPARE(gravador.mensagens().size(), std::size_t{1});
            if (pelo_fechar && gravador.mensagens()[0] == cancelada) {
                QVERIFY(p.janela.isNull() || !p.janela->isVisible());
            }
            std::vector<std::string> entradas;
            for (const auto& e : fs::directory_iterator(pasta.caminho())) {
                entradas.push_back(e.path().filename().string());
            }
            std::sort(entradas.begin(), entradas.end());
            if (gravador.mensagens()[0] == cancelada) {
                ++canceladas;
                QCOMPARE(entradas, (std::vector<std::string>{"bom.pdf", planilha}));
                QCOMPARE(t::ler_arquivo(pasta / planilha),
                         std::string("planilha anterior, editada"));
            } else {
                QVERIFY2(gravador.mensagens()[0].texto.starts_with("Processo concluido!"),
                         gravador.mensagens()[0].texto.c_str());
                QCOMPARE(entradas.size(), std::size_t{3});
                QVERIFY(contas_da_planilha(pasta / planilha).find("CEF - FIC") !=
                        std::string::npos);
            }
        }
        QVERIFY(canceladas > 0);
    }

    // On Linux a name ending in ".PDF" is not read and the details say so;
    // on Windows, whose names ignore case, it is a statement like the others.
    void pdfs_deixados_de_fora_vao_nos_detalhes_da_caixa() {
        t::PastaTemporaria pasta;
        t::ExtratosDeExemplo::copiar("layout2", pasta / "bom.pdf");
        t::ExtratosDeExemplo::copiar("layout1", pasta / "MAIUSCULO.PDF");
        t::gravar_arquivo(pasta / "danificado.pdf", "%PDF-1.4\n1 0 obj <<");
        std::string outro_fundo = t::texto_extrato("layout6");
        const std::string fundo = "FI RENDA FIXA CURTO PRAZO";
        outro_fundo.replace(outro_fundo.find(fundo), fundo.size(), "FI RENDA FIXA LONGO PRAZO");
        const std::string fundo_bb = t::texto_extrato("layout4");
        t::gerar_pdfs({{pasta / "outro_fundo.pdf", outro_fundo},
                       {pasta / "desconhecido.pdf", "Extrato de outro banco\n"},
                       {pasta / "doze.pdf", fundo_bb + fundo_bb}});
        Processo p;
        p.escolher(pasta.caminho());
        m::Gravador gravador;
        p.clicar("botao_executar");
        m::Mensagem esperada = concluido;
        esperada.texto += t::no_windows
                              ? "\n\n3 dos 6 arquivos PDF não entraram na planilha (veja os "
                                "detalhes)."
                              : "\n\n4 dos 6 arquivos PDF não entraram na planilha (veja os "
                                "detalhes).";
        esperada.detalhes =
            "danificado.pdf — arquivo danificado ou não é um PDF\n"
            "desconhecido.pdf — não é um extrato da CEF, do BANCO DO BRASIL nem do BANRISUL que o "
            "Saldora conheça\n"
            "doze.pdf — traz 2 extratos de 1234-5/45021-X; foi usado o saldo do último "
            "(12/2025)\n" +
            std::string(t::no_windows
                            ? ""
                            : "MAIUSCULO.PDF — não foi lido: só são lidos os arquivos cujo nome "
                              "termina em \".pdf\", em letras minúsculas, e este termina em "
                              "\".PDF\"; renomeie-o para terminar em \".pdf\"\n") +
            "outro_fundo.pdf — é extrato de um fundo que não entra na declaração (dos fundos do "
            "BANRISUL, só o FI RENDA FIXA CURTO PRAZO entra)";
        QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{com_nota(esperada)});
    }

    // A scanned statement: while its page is read as an image the status
    // line says so; its row is counted in the box and named in the details,
    // and a scan whose balance cannot be checked is left out with its reason.
    void imagens_lidas_vao_na_caixa_e_nos_detalhes() {
        t::PastaTemporaria pasta;
        const fs::path dados = fs::path(SALDORA_DADOS_TESTE) / "extratos_atuais";
        const std::string banrisul = t::ler_arquivo(dados / "banrisul_2026.txt");
        t::gerar_pdf(pasta / "digitalizado.pdf", banrisul, {.forma = "digitalizada"});
        t::gerar_pdf(pasta / "borrado.pdf", banrisul,
                     {.forma = "digitalizada", .extras = {"--borrar-desde-linha", "7"}});
        Processo p;
        p.escolher(pasta.caminho());
        QStringList vistos;
        // The long text ends before the buttons, which would hide its end.
        int maior_direita = 0;
        QTimer relogio;
        QObject::connect(&relogio, &QTimer::timeout, [&] {
            if (vistos.isEmpty() || vistos.back() != p.status->text()) {
                vistos.push_back(p.status->text());
            }
            if (p.status->text().contains(QStringLiteral("imagem"))) {
                maior_direita = std::max(maior_direita, p.status->geometry().right());
            }
        });
        relogio.start(5);
        m::Gravador gravador;
        p.clicar("botao_executar");
        relogio.stop();
        QVERIFY2(maior_direita > 0 && maior_direita < 290,
                 qPrintable(QString::number(maior_direita)));
        QVERIFY2(
            vistos.filter(QRegularExpression(QStringLiteral("^Lendo imagem da página 1\\.\\.\\.$")))
                    .size() > 0,
            qPrintable(vistos.join(QStringLiteral(" | "))));
        QCOMPARE(gravador.mensagens().size(), std::size_t{1});
        const m::Mensagem& caixa = gravador.mensagens()[0];
        QVERIFY2(caixa.texto.find("\n\n1 dos 2 arquivos PDF não entraram na planilha (veja os "
                                  "detalhes).\n\n1 linha foi lida de uma imagem: confira o "
                                  "saldo") != std::string::npos,
                 caixa.texto.c_str());
        const std::string detalhes =
            "borrado.pdf — lido de uma imagem, mas o saldo não pôde ser conferido com os "
            "lançamentos: confira o extrato\n"
            "digitalizado.pdf — a linha de BANRISUL - CONTA CORRENTE - 0697/06.128928.0-6 foi "
            "lida de uma imagem (o saldo confere com os lançamentos lidos): confira o saldo no "
            "extrato\n";
        QVERIFY2(caixa.detalhes.starts_with(detalhes), caixa.detalhes.c_str());
    }

    // The details list the files as a file manager shows the folder by
    // name, whatever order the listing gave them in: accents and capitals
    // beside plain small letters, the numbers in a name by their value.
    void detalhes_na_ordem_dos_nomes_da_pasta() {
        t::PastaTemporaria pasta;
        const std::vector<std::string> nomes = {"ágio.pdf", "agosto.pdf", "Banco.pdf",
                                                "extrato 2.pdf", "extrato 10.pdf"};
        for (const std::string& nome : nomes) {
            t::gravar_arquivo(pasta.caminho() / saldora::caminho_utf8(nome),
                              "%PDF-1.4\n1 0 obj <<");
        }
        Processo p;
        p.escolher(pasta.caminho());
        m::Gravador gravador;
        p.clicar("botao_executar");
        QCOMPARE(gravador.mensagens().size(), std::size_t{1});
        std::string detalhes;
        for (const std::string& nome : nomes) {
            detalhes +=
                (detalhes.empty() ? "" : "\n") + nome + " — arquivo danificado ou não é um PDF";
        }
        QCOMPARE(gravador.mensagens()[0].detalhes, detalhes);
    }

    // The same statement in two files gives one row; the file that repeats
    // it counts as read, and the details say which file has it.
    void extrato_repetido_vai_nos_detalhes() {
        t::PastaTemporaria pasta;
        t::ExtratosDeExemplo::copiar("layout2", pasta / "bom.pdf");
        t::ExtratosDeExemplo::copiar("layout2", pasta / "copia.pdf");
        t::gravar_arquivo(pasta / "danificado.pdf", "%PDF-1.4\n1 0 obj <<");
        std::vector<std::string> ordem;
        for (const auto& e : fs::directory_iterator(pasta.caminho())) {
            if (e.path().filename() != "danificado.pdf") {
                ordem.push_back(e.path().filename().string());
            }
        }
        Processo p;
        p.escolher(pasta.caminho());
        m::Gravador gravador;
        p.clicar("botao_executar");
        m::Mensagem esperada = concluido;
        esperada.texto += "\n\n1 dos 3 arquivos PDF não entraram na planilha (veja os detalhes).";
        const std::string repetido =
            ordem[1] +
            " — repete o extrato de CEF - FIC PRATICO RENDA FIXA CURTO - 1234 / 003 / "
            "00000456-7 que está em " +
            ordem[0] + " (mesma conta, período e saldo): a planilha tem uma linha só para ele\n";
        // Both names come before "danificado.pdf".
        esperada.detalhes = repetido + "danificado.pdf — arquivo danificado ou não é um PDF";
        QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{com_nota(esperada)});
        QCOMPARE(contas_da_planilha(pasta / planilha).find("00000456-7"),
                 contas_da_planilha(pasta / planilha).rfind("00000456-7"));
    }

    // Run by CTest under the locale SALDORA_LOCALE_TESTE names (pt_BR.UTF-8,
    // C.UTF-8): the desktop run, under the locale Qt selected, and the batch
    // command under both write the same sheet, which openpyxl reads.
    void a_planilha_e_a_mesma_em_qualquer_locale() {
        const char* pedido = std::getenv("SALDORA_LOCALE_TESTE");
        if (pedido == nullptr || t::no_windows) {
            QSKIP("só com SALDORA_LOCALE_TESTE, no Linux");
        }
        const bool virgula = std::string(pedido).rfind("pt_BR", 0) == 0;
        // Makes sure the locale took effect. Were it not installed, the decimal point would stay
        // "." and the pt_BR run would prove nothing.
        QCOMPARE(std::string(std::localeconv()->decimal_point), std::string(virgula ? "," : "."));
        t::PastaTemporaria pasta;
        for (const char* nome : {"layout1", "layout4"}) {
            t::ExtratosDeExemplo::copiar(nome, pasta / (std::string(nome) + ".pdf"));
        }
        Processo p;
        p.escolher(pasta.caminho());
        {
            m::Gravador gravador;
            p.clicar("botao_executar");
            QCOMPARE(gravador.mensagens().size(), std::size_t{1});
        }
        const std::string na_janela = planilha_lida(pasta / planilha);
        QVERIFY2(na_janela.find("0487 / 006 / 00000071-4") != std::string::npos, na_janela.c_str());
        for (const char* locale : {"pt_BR.UTF-8", "C.UTF-8"}) {
            // Removed first, so that the sheet compared afterwards can come only from this run.
            fs::remove(pasta / planilha);
            // env sets LC_ALL for the started command alone and leaves this process's locale as it
            // is.
            const auto r = t::executar({"/usr/bin/env", std::string("LC_ALL=") + locale,
                                        SALDORA_PROCESSAR, pasta.caminho().string()},
                                       true);
            QVERIFY2(r.codigo == 0, r.saida.c_str());
            QCOMPARE(planilha_lida(pasta / planilha), na_janela);
        }
    }

    // An earlier workbook the accountant changed is kept beside the new one,
    // its entry carried into the new one, and the outcome box's own text
    // says so and under which name.
    void planilha_editada_leva_os_dados_e_a_caixa_diz() {
        t::PastaTemporaria pasta;
        t::ExtratosDeExemplo::copiar("layout1", pasta / "cef.pdf");
        Processo p;
        p.escolher(pasta.caminho());
        p.executar_sem_caixas();
        const auto edicao =
            t::editar_planilha(pasta / planilha, "1.1.1", t::instante_local(2026, 12, 18, 14, 30));
        QVERIFY2(edicao.codigo == 0, edicao.saida.c_str());
        m::Gravador gravador;
        p.clicar("botao_executar");
        const std::string levados =
            "Os dados que você preencheu em 1 linha foram levados para a nova planilha; a "
            "planilha anterior foi guardada como \"conciliação (editada em 18-12-2026 "
            "14h30).xlsx\".";
        m::Mensagem com_detalhes = concluido;
        com_detalhes = com_nota(com_detalhes);
        com_detalhes.texto += "\n\n" + levados;
        com_detalhes.detalhes += (com_detalhes.detalhes.empty() ? "" : "\n") + levados;
        QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{com_detalhes});
        const std::string nova = planilha_lida(pasta / planilha);
        QVERIFY2(nova.find("\"A6\": {\"value\": \"1.1.1\"") != std::string::npos, nova.c_str());
    }

    // On Windows, a workbook that another program holds open as a
    // spreadsheet program does: the run's box names it and says what to do,
    // then the window's own box; the folder is left as it was.
    void planilha_aberta_em_outro_programa() {
        if (!t::no_windows) {
            QSKIP("o Linux não impede a troca de um arquivo aberto por outro programa");
        }
        t::PastaTemporaria pasta;
        t::ExtratosDeExemplo::copiar("layout1", pasta / "cef.pdf");
        Processo p;
        p.escolher(pasta.caminho());
        p.executar_sem_caixas();
        const std::string anterior = t::ler_arquivo(pasta / planilha);
        saldora::processo::ProcessoFilho segurar(
            saldora::processo::executável_vizinho("segurar_planilha"));
        QVERIFY(segurar.escrever(saldora::texto_utf8(pasta / planilha) + "\n"));
        char bloco[64];
        QCOMPARE(std::string(bloco, segurar.ler(bloco, sizeof bloco)), std::string("pronto\n"));
        m::Gravador gravador;
        p.clicar("botao_executar");
        const m::Mensagem aberta{m::Tipo::erro, "Aviso do sistema",
                                 "Erro encontrado:\nA planilha " +
                                     saldora::texto_utf8(pasta / planilha) +
                                     " está aberta em outro programa (por exemplo o Excel). "
                                     "Feche-a e clique em Executar de novo."};
        QCOMPARE(gravador.mensagens(), (std::vector<m::Mensagem>{aberta, nada_gerado}));
        std::vector<std::string> entradas;
        for (const auto& e : fs::directory_iterator(pasta.caminho())) {
            entradas.push_back(saldora::texto_utf8(e.path().filename()));
        }
        std::sort(entradas.begin(), entradas.end());
        QCOMPARE(entradas, (std::vector<std::string>{"cef.pdf", planilha}));
        QVERIFY(t::ler_arquivo(pasta / planilha) == anterior);
    }

    // "Abrir planilha" and "Abrir pasta" hand the new workbook and its folder
    // to the system's opener; one that cannot open says so in a box.
    void abrir_planilha_e_abrir_pasta_usam_o_abridor() {
        t::PastaTemporaria pasta;
        Processo p;
        p.escolher(pasta.caminho());
        std::vector<m::Acao> acoes;
        {
            m::Gravador gravador;
            p.clicar("botao_executar");
            QCOMPARE(gravador.mensagens(), std::vector<m::Mensagem>{concluido});
            acoes = gravador.mensagens()[0].acoes;
        }
        const std::string diretorio = pasta.caminho().string();
        {
            saldora::abertura::AberturasGravadas aberturas;
            m::Gravador gravador;
            acoes[0].executar();
            acoes[1].executar();
            QCOMPARE(aberturas.caminhos(),
                     (std::vector<std::string>{(pasta / planilha).string(), diretorio}));
            QVERIFY(gravador.mensagens().empty());
        }
    }

    // With the program's own boxes: "Abrir planilha" and "Abrir pasta" leave
    // the outcome box open, its details too; an open that fails says so over
    // it, and how to reach the file in the words of the system it runs on.
    void abrir_que_falha_deixa_a_caixa_aberta_e_diz_o_que_fazer() {
        t::PastaTemporaria pasta;
        t::gravar_arquivo(pasta / "danificado.pdf", "%PDF-1.4\n1 0 obj <<");
        Processo p;
        p.escolher(pasta.caminho());
        const CaixasDoPrograma caixas_do_programa;
        saldora::abertura::AberturasGravadas falha(false);
        QStringList avisos;
        bool aberta = true;
        QString detalhes;
        saldora::teste::QuandoAbrir<QMessageBox> quando([&](QMessageBox* caixa) {
            for (const char* nome : {"botao_acao_1", "botao_acao_2"}) {
                // The box that the failed open shows, over the outcome box.
                QTimer aviso;
                QObject::connect(&aviso, &QTimer::timeout, [&] {
                    auto* w = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    if (w != nullptr && w != caixa) {
                        aviso.stop();
                        avisos << w->text();
                        aberta = aberta && caixa->isVisible();
                        QTest::mouseClick(w->button(QMessageBox::Ok), Qt::LeftButton);
                    }
                });
                aviso.start(10);
                QTest::mouseClick(caixa->findChild<QPushButton*>(QLatin1String(nome)),
                                  Qt::LeftButton);
                aberta = aberta && caixa->isVisible();
            }
            detalhes = caixa->detailedText();
            QTest::mouseClick(caixa->button(QMessageBox::Ok), Qt::LeftButton);
        });
        p.clicar("botao_executar");
        const std::string diretorio = pasta.caminho().string();
        const QString gerenciador = t::no_windows ? QStringLiteral("Explorador de Arquivos")
                                                  : QStringLiteral("gerenciador de arquivos");
        QCOMPARE(falha.caminhos(),
                 (std::vector<std::string>{(pasta / planilha).string(), diretorio}));
        QCOMPARE(
            avisos,
            (QStringList{QStringLiteral("Não foi possível abrir a planilha \"%1\" com o "
                                        "programa padrão do sistema. Abra-a pelo %2.")
                             .arg(QString::fromStdString((pasta / planilha).string()), gerenciador),
                         QStringLiteral("Não foi possível abrir a pasta \"%1\" com o "
                                        "programa padrão do sistema. Abra-a pelo %2.")
                             .arg(QString::fromStdString(diretorio), gerenciador)}));
        QVERIFY(aberta);
        QCOMPARE(detalhes, QStringLiteral("danificado.pdf — arquivo danificado ou não é um PDF"));
        QVERIFY(p.status->text().isEmpty());
    }

    void pasta_removida_depois_de_escolhida() {
        t::PastaTemporaria raiz;
        const fs::path pasta = raiz / "extratos de dezembro";
        fs::create_directory(pasta);
        Processo p;
        p.escolher(pasta);
        // The folder goes between the choice and the run, so the window still holds a path that
        // leads nowhere. fs::remove suffices because the folder is empty.
        fs::remove(pasta);
        StatusNasCaixas caixas(p.status);
        p.clicar("botao_executar");
        // The missing folder brings two boxes in a row, both under the running text, and the run
        // must not create the folder again to write in it.
        QCOMPARE(caixas.gravador.mensagens(),
                 (std::vector<m::Mensagem>{pasta_inexistente, nada_gerado}));
        QCOMPARE(caixas.textos,
                 (std::vector<QString>(2, QStringLiteral("Processando, aguarde...."))));
        QVERIFY(p.status->text().isEmpty());
        QVERIFY(!fs::exists(pasta));
    }

    // "+" opens the real chooser; the folder typed in its "Pasta:", next to a
    // sibling named by a prefix of it, is the one the window then shows.
    void mais_abre_o_seletor_e_a_janela_mostra_a_pasta_digitada() {
        t::PastaTemporaria pasta;
        fs::create_directory(pasta / "p");
        fs::create_directory(pasta / "pasta_vazia");
        const QString alvo = QString::fromStdString((pasta / "pasta_vazia").string());
        // Processo is not used here, as its queue would answer in place of the real chooser. The
        // call returns the chooser that was set, which the end of the test puts back.
        const saldora::pasta::Seletor anterior = saldora::pasta::definir_seletor({});
        saldora::qt::instalar_seletor_pasta();
        {
            saldora::tela_pricipal::TelaPrincipal tela{1};
            tela.processar_extratos();
            QPointer<QWidget> janela = t::janela("janela_processo");
            t::QuandoAbrir<QFileDialog> quando([&](QFileDialog* dialogo) {
                auto* campo = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                campo->setFocus();
                QTest::keyClicks(campo, alvo, Qt::NoModifier, 2);
                auto* botoes = dialogo->findChild<QDialogButtonBox*>();
                QTest::mouseClick(botoes->button(QDialogButtonBox::Open), Qt::LeftButton);
                // If Open did not take the folder, the dialog is closed by force, so the click
                // returns and the comparison fails instead of the test hanging.
                if (dialogo->isVisible()) {
                    dialogo->reject();
                }
            });
            QTest::mouseClick(janela->findChild<QPushButton*>(QStringLiteral("botao_selecionar")),
                              Qt::LeftButton);
            QCOMPARE(janela->findChild<QLineEdit*>(QStringLiteral("diretorio"))->text(), alvo);
            janela->close();
            t::apagar_janelas_fechadas();
        }
        saldora::pasta::definir_seletor(anterior);
    }

    void fechar_e_caixa_de_fechar_destroem_a_janela_data() {
        QTest::addColumn<QString>("como");
        QTest::newRow("Fechar") << "botao";
        QTest::newRow("caixa de fechar") << "caixa";
        QTest::newRow("Escape num botão") << "escape";
    }
    void fechar_e_caixa_de_fechar_destroem_a_janela() {
        QFETCH(QString, como);
        Processo p;
        if (como == "botao") {
            p.clicar("botao_fechar");
        } else if (como == "escape") {
            // The key goes to a button inside the window, so it has to pass up to the window to
            // close it.
            QTest::keyClick(p.janela->findChild<QPushButton*>(QStringLiteral("botao_executar")),
                            Qt::Key_Escape);
        } else {
            p.janela->close();
        }
        // Closing and deletion are separate steps; the closed window is deleted here, so janela
        // must be null afterwards.
        t::apagar_janelas_fechadas();
        QVERIFY(!p.janela);
        // The window is application modal, so one left over would keep the main window blocked.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(t::janela("janela_principal")->isVisible());
    }
};

// QTEST_MAIN supplies main with a QApplication. The .moc include has to follow the class, since
// Q_OBJECT stands in a .cpp file.
QTEST_MAIN(TesteJanelaProcesso)
#include "janela_processo_test.moc"
