// Shared window set-up.
#include "common/qt/janela.hpp"

#include <QGuiApplication>
#include <QScreen>

#include "common/posicao_janela.hpp"
#include "common/qt/aparencia.hpp"

namespace saldora::qt {

void configurar_janela(QWidget& janela, int largura, int altura, const QString& titulo,
                       Modalidade modalidade) {
    aplicar_aparencia(janela);
    janela.setFixedSize(largura, altura);
    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        const QRect area = tela->geometry();
        const Posicao pos = posicao_centralizada(area.width(), area.height(), largura, altura);
        // move() places the outer edge of a top-level window, decorations
        // included, which is what the centring rule positions.
        janela.move(area.x() + pos.x, area.y() + pos.y);
    }
    janela.setWindowTitle(titulo);
    if (modalidade == Modalidade::modal) {
        janela.setWindowModality(Qt::ApplicationModal);
    }
}

}  // namespace saldora::qt
