// The statement processing window; its outcome box counts and lists the
// PDFs that the run left out.
#include "tela_pricipal/janela_processo.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>

#include "common/abertura.hpp"
#include "common/escolha_pasta.hpp"
#include "common/mensagens.hpp"
#include "common/qt/aparencia.hpp"
#include "common/qt/destinos/encaminhar_caixas.hpp"
#include "common/qt/janela.hpp"
#include "common/qt/widgets.hpp"
#include "common/texto/caminho_utf8.hpp"
#include "processo/leitura_pasta.hpp"
#include "processo/planilha/planilha.hpp"
#include "tela_pricipal/gerenciador_arquivos.hpp"
#include "tela_pricipal/pasta_lembrada.hpp"
#include "tela_pricipal/resumo_execucao.hpp"

namespace saldora::tela_pricipal {

namespace {

// Opens `caminho` with the system's program for it, or says it could not
// and how to reach it instead, in the system's words. `o_que` names it:
// "a planilha", "a pasta".
void abrir_ou_avisar(const std::string& o_que, const std::string& caminho) {
    if (!abertura::abrir(caminho)) {
        mensagens::aviso("Aviso do sistema", "Não foi possível abrir " + o_que + " \"" + caminho +
                                                 "\" com o programa padrão do sistema. Abra-a "
                                                 "pelo " +
                                                 std::string(gerenciador_arquivos()) + ".");
    }
}

// The outcome box's buttons beside OK: the new workbook and its folder. They
// leave the box open, so that the other one and the details stay at hand.
std::vector<mensagens::Acao> acoes_da_planilha(const std::string& diretorio) {
    const std::string planilha =
        texto_utf8(caminho_utf8(diretorio) / caminho_utf8(processo::nome_planilha));
    return {{"Abrir planilha", [planilha] { abrir_ou_avisar("a planilha", planilha); }},
            {"Abrir pasta", [diretorio] { abrir_ou_avisar("a pasta", diretorio); }}};
}

// The run's summary, and its progress shown in the status line: the run
// calls it on its own thread, so `mostrar` hands the text to the window's.
class ResumoComProgresso final : public ResumoExecucao {
public:
    explicit ResumoComProgresso(std::function<void(QString)> mostrar)
        : mostrar_(std::move(mostrar)) {}
    void progresso(std::size_t lidos, std::size_t total) override {
        mostrar_(QString::fromStdString(processo::texto_progresso(lidos, total)));
    }
    void gravando_planilha() override { mostrar_(QString::fromUtf8(processo::texto_gravando)); }
    void lendo_imagem(const std::string&, std::uint32_t página, std::size_t, std::size_t) override {
        mostrar_(QString::fromStdString(processo::texto_lendo_imagem(página)));
    }

private:
    std::function<void(QString)> mostrar_;
};

}  // namespace

// One run: the folder run on a worker thread, the window's event loop kept
// turning until it ends, and the stop that "Cancelar" requests.
class JanelaProcesso::Execucao {
public:
    // Runs the folder run on `diretorio` and returns once it has ended.
    processo::DesfechoPasta rodar(const std::string& diretorio, ResumoExecucao& resumo,
                                  const std::filesystem::path& leitor) {
        const qt::EncaminharCaixas caixas_no_thread_da_janela;
        QEventLoop laço;
        processo::DesfechoPasta desfecho = processo::DesfechoPasta::nao_gerada;
        processo::OpçõesLeitores opções{.executável = leitor, .parada = parada_.get_token()};
        std::jthread trabalho([&] {
            desfecho = processo::executar_pasta(diretorio, &resumo, opções);
            QMetaObject::invokeMethod(
                &laço, [&laço] { laço.quit(); }, Qt::QueuedConnection);
        });
        laço.exec();
        trabalho.join();
        return desfecho;
    }

    void cancelar() { parada_.request_stop(); }
    // Cancelar was pressed (the run may still have finished its workbook).
    bool cancelada() const { return parada_.stop_requested(); }

private:
    std::stop_source parada_;
};

void JanelaProcesso::construir() {
    qt::configurar_janela(*this, 500, 105, QStringLiteral("Processar extratos"),
                          qt::Modalidade::modal);

    auto* frame_processo = qt::criar_frame(this, "frame_processo", {0, 0}, {500, 105});

    qt::criar_rotulo(frame_processo, "rotulo_pasta",
                     QStringLiteral("Selecione a pasta onde estão os extratos:"), {5, 10});

    // A display field: only the chooser fills it.
    diretorio_ = qt::criar_entrada(frame_processo, "diretorio", {5, 35}, {455, qt::altura_padrao});
    diretorio_->setEnabled(false);

    botao_selecionar_ = qt::criar_botao(frame_processo, "botao_selecionar", QStringLiteral("+"),
                                        {465, 35}, {30, 30});
    QObject::connect(botao_selecionar_, &QPushButton::clicked, this, [this] { seleciona_arq(); });

    status_ = qt::criar_rotulo(frame_processo, "status", QString(), {150, 70});
    status_->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    // One pixel smaller than the default, so that "Processando, aguarde...."
    // ends before the run button at x = 290.
    status_->setFont(qt::fonte_roboto(qt::tamanho_fonte_padrao - 1));

    botao_executar_ = qt::criar_botao(frame_processo, "botao_executar", QStringLiteral("Executar"),
                                      {290, 70}, {100, qt::altura_padrao});
    QObject::connect(botao_executar_, &QPushButton::clicked, this, [this] { executar(); });

    // In the run button's place while a run works.
    botao_cancelar_ = qt::criar_botao(frame_processo, "botao_cancelar", QStringLiteral("Cancelar"),
                                      {290, 70}, {100, qt::altura_padrao});
    botao_cancelar_->hide();
    QObject::connect(botao_cancelar_, &QPushButton::clicked, this, [this] { cancelar(); });

    auto* botao_fechar = qt::criar_botao(frame_processo, "botao_fechar", QStringLiteral("Fechar"),
                                         {395, 70}, {100, qt::altura_padrao});
    QObject::connect(botao_fechar, &QPushButton::clicked, this, [this] { fechar(); });
    qt::fechar_com_escape(*this, [this] { fechar(); });
}

// The status line stands at x = 150; a text too long to end before the run
// button at x = 290 ("Lendo imagem da página 12...") starts further left, so
// that the buttons never hide its end.
void JanelaProcesso::atualizar_status(const QString& texto) {
    status_->setText(texto);
    qt::ajustar_rotulo(*status_);
    constexpr int início = 150;
    constexpr int fim = 285;
    status_->move(std::max(5, std::min(início, fim - status_->width())), status_->y());
    repaint();
}

void JanelaProcesso::seleciona_arq() {
    const std::string pasta = pasta::escolher_pasta(pasta_inicial(), "Selecione a pasta");
    if (pasta.empty()) {
        return;  // cancelled: the folder already chosen stays
    }
    lembrar_pasta(pasta);
    diretorio_->setEnabled(true);
    diretorio_->clear();
    diretorio_->insert(QString::fromStdString(pasta));
    diretorio_->setEnabled(false);
}

void JanelaProcesso::executar() {
    const std::string diretorio = diretorio_->text().toStdString();
    if (diretorio.empty()) {
        mensagens::informacao(
            "Aviso do sistema",
            "Favor selecionar a pasta onde estão os extratos para poder executar o processo.");
        return;
    }
    if (execucao_ != nullptr) {
        return;
    }
    atualizar_status(QStringLiteral("Processando, aguarde...."));
    Execucao execucao;
    // A text that arrives once the run has ended or been cancelled is stale.
    ResumoComProgresso resumo([this, &execucao](QString texto) {
        QMetaObject::invokeMethod(
            this,
            [this, &execucao, texto] {
                if (execucao_ == &execucao && !execucao.cancelada()) {
                    atualizar_status(texto);
                }
            },
            Qt::QueuedConnection);
    });
    execucao_ = &execucao;
    botao_executar_->hide();
    botao_selecionar_->setEnabled(false);
    botao_cancelar_->setEnabled(true);
    botao_cancelar_->show();
    // The keyboard stays on the run's own button, never on Fechar.
    botao_cancelar_->setFocus();
    // A cancel that came too late (the workbook was already being put in
    // place) gets the ordinary outcome: the run says what it did.
    const processo::DesfechoPasta desfecho = execucao.rodar(diretorio, resumo, leitor_);
    execucao_ = nullptr;
    if (!execucao.cancelada()) {
        // The run's last progress text is over; the outcome box follows.
        atualizar_status(QStringLiteral("Processando, aguarde...."));
    }
    botao_cancelar_->hide();
    botao_selecionar_->setEnabled(true);
    botao_executar_->show();
    botao_executar_->setFocus();
    if (desfecho == processo::DesfechoPasta::interrompida) {
        mensagens::informacao("Aviso do sistema",
                              "Processamento cancelado. Nenhuma planilha foi gravada, e uma "
                              "planilha anterior na pasta ficou como estava.");
    } else if (desfecho == processo::DesfechoPasta::gerada) {
        std::string texto =
            "Processo concluido!\n\nVocê encontrará a planilha gerada na mesma pasta onde estão "
            "os extrados.";
        if (const std::string linha = resumo.linha_informativa(); !linha.empty()) {
            texto += "\n\n" + linha;
        }
        if (const std::string& anterior = resumo.linha_planilha_anterior(); !anterior.empty()) {
            texto += "\n\n" + anterior;
        }
        mensagens::informacao("Aviso do sistema", texto, resumo.detalhes(),
                              acoes_da_planilha(diretorio));
    } else {
        mensagens::informacao("Aviso do sistema",
                              "Não foram encontrados arquivos para processar, sendo assim não foi "
                              "gerada nenhuma planilha.");
    }
    atualizar_status(QString());
    if (fechar_ao_terminar_) {
        close();
    }
}

void JanelaProcesso::cancelar() {
    if (execucao_ != nullptr) {
        botao_cancelar_->setEnabled(false);
        atualizar_status(QStringLiteral("Cancelando, aguarde...."));
        execucao_->cancelar();
    }
}

void JanelaProcesso::fechar() { close(); }

void JanelaProcesso::closeEvent(QCloseEvent* evento) {
    // The run's thread works for this window: it closes once the run ends.
    if (execucao_ != nullptr) {
        fechar_ao_terminar_ = true;
        cancelar();
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
}

}  // namespace saldora::tela_pricipal
