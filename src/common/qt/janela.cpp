// Shared window set-up.
#include "common/qt/janela.hpp"

#include <utility>

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "common/posicao_janela.hpp"
#include "common/qt/aparencia.hpp"

namespace saldora::qt {

namespace {

// Installed on a window: a key press that no widget took reaches the
// window's filters on its way up, Escape among them.
class FiltroEscape : public QObject {
public:
    FiltroEscape(QWidget& janela, std::function<void()> fechar)
        : QObject(&janela), fechar_(std::move(fechar)) {
        setObjectName(QStringLiteral("filtro_escape"));
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::KeyPress) {
            const auto* tecla = static_cast<QKeyEvent*>(evento);
            if (tecla->key() == Qt::Key_Escape && tecla->modifiers() == Qt::NoModifier) {
                fechar_();
                return true;
            }
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    std::function<void()> fechar_;
};

}  // namespace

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

void fechar_com_escape(QWidget& janela, std::function<void()> fechar) {
    janela.installEventFilter(new FiltroEscape(janela, std::move(fechar)));
}

}  // namespace saldora::qt
