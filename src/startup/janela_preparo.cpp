// The preparing window.
#include "startup/janela_preparo.hpp"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "common/qt/aparencia.hpp"
#include "common/qt/destinos/espera_servidor.hpp"
#include "common/qt/janela.hpp"
#include "common/qt/widgets.hpp"

namespace saldora::startup {
namespace {

// The busy indicator in the theme's colours.
constexpr const char* folha_indicador = R"(
QProgressBar { background-color: #ffffff; border: 0; border-radius: 5px; }
QProgressBar::chunk { background-color: #1f538d; border-radius: 5px; }
)";

}  // namespace

JanelaPreparo::JanelaPreparo() {
    setObjectName(QStringLiteral("janela_preparo"));
    qt::configurar_janela(*this, 460, 100, QStringLiteral("Saldora - preparando"),
                          qt::Modalidade::principal);
    setStyleSheet(qt::folha_estilo() + QString::fromUtf8(folha_indicador));
    auto* texto = qt::criar_rotulo(
        this, "rotulo_preparo",
        QStringLiteral("Preparando o banco de dados do Saldora neste computador…"), {20, 16});
    // Replaces the label's own size with a 420 wide box, leaving 20 on each side of the 460 wide
    // window, so the centred text sits in its middle.
    texto->setGeometry(20, 16, 420, qt::altura_padrao);
    texto->setAlignment(Qt::AlignCenter);
    // No range: the bar runs to and fro for as long as the work lasts.
    auto* indicador = qt::criar_filho<QProgressBar>(this, "indicador_preparo");
    indicador->setGeometry(40, 60, 380, 12);
    indicador->setRange(0, 0);
    indicador->setTextVisible(false);
}

void JanelaPreparo::closeEvent(QCloseEvent* evento) {
    desistencia_.request_stop();
    // The window has to stay up until the work returns; preparar owns it and destroys it then.
    // Closing it again changes nothing, since a stop is requested only once.
    evento->ignore();
}

void preparar(const std::function<void(std::stop_token)>& trabalho) {
    JanelaPreparo janela;
    // The window is the timer's context: work that ends after 150 ms destroys it and the pending
    // shot with it, so the lambda cannot run on a dead reference. Work of 500 ms shows it for
    // about 300.
    QTimer::singleShot(atraso_janela_preparo, &janela, [&janela] { janela.show(); });
    const std::stop_token parar = janela.desistencia().get_token();
    qt::esperar_servidor(nullptr, {}, [&] { trabalho(parar); });
}

}  // namespace saldora::startup
