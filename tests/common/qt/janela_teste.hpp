// Helpers for window tests: find windows, act on modal ones as they open,
// and check a window and its widgets against a table of expected geometry and
// text.
#pragma once

#include <functional>
#include <initializer_list>
#include <utility>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace saldora::teste {

// Runs the pending events and the deferred deletions, so that a window
// closed with WA_DeleteOnClose is really gone.
inline void apagar_janelas_fechadas() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A click delivered through the window system's path, where modality
// applies (QTest's widget overload hands the event to the widget directly).
inline void clicar_pela_janela(QWidget* w) {
    QWidget* janela = w->window();
    const QPoint ponto = w->mapTo(janela, w->rect().center());
    QTest::mouseClick(janela->windowHandle(), Qt::LeftButton, {}, ponto);
}

// The window named `nome` (objectName), or null.
inline QWidget* janela(const char* nome) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(nome)) {
            return w;
        }
    }
    return nullptr;
}

// While it lives, runs `acao` once on the first modal widget of type W that
// opens.
template <class W>
class QuandoAbrir {
public:
    explicit QuandoAbrir(std::function<void(W*)> acao) : acao_(std::move(acao)) {
        QObject::connect(&tentativa_, &QTimer::timeout, [this] {
            if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
                tentativa_.stop();
                acao_(w);
            }
        });
        tentativa_.start(10);
    }

private:
    std::function<void(W*)> acao_;
    QTimer tentativa_;
};

// Types `texto` into `w` key by key, accented letters included (QTest's
// keyClicks only takes ASCII).
inline void digitar(QWidget* w, const QString& texto) {
    for (const QChar c : texto) {
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// One expected widget: where it lies inside its parent, its size (an
// invalid size skips the size check) and its text (a label's or button's
// text, an entry's placeholder).
struct WidgetEsperado {
    const char* nome;
    QPoint posicao;
    QSize tamanho;
    QString texto;
};

inline QString texto_visivel(QWidget* w) {
    if (auto* r = qobject_cast<QLabel*>(w)) return r->text();
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->placeholderText();
    return {};
}

// Size fixed in both directions, the position of the centring rule on the
// 1366x768 test screen, and the title.
inline void conferir_janela(QWidget& j, QSize tamanho, const QString& titulo) {
    QVERIFY(j.isWindow());
    QCOMPARE(j.size(), tamanho);
    QCOMPARE(j.minimumSize(), tamanho);
    QCOMPARE(j.maximumSize(), tamanho);
    const QPoint esperado(static_cast<int>(1366 / 2.0 - tamanho.width() / 2.0),
                          static_cast<int>(768 / 2.0 - tamanho.height() / 2.0));
    QCOMPARE(j.frameGeometry().topLeft(), esperado);
    QCOMPARE(j.windowTitle(), titulo);
}

inline void conferir_widgets(QWidget& j, std::initializer_list<WidgetEsperado> tabela) {
    for (const WidgetEsperado& e : tabela) {
        auto* w = j.findChild<QWidget*>(QLatin1String(e.nome));
        QVERIFY2(w, e.nome);
        QVERIFY2(w->isVisible(), e.nome);
        QCOMPARE(w->pos(), e.posicao);
        if (e.tamanho.isValid()) {
            QCOMPARE(w->size(), e.tamanho);
        }
        QCOMPARE(texto_visivel(w), e.texto);
        // Whatever the size, the text is not cut off.
        if (auto* r = qobject_cast<QLabel*>(w)) {
            QVERIFY2(r->width() >= r->sizeHint().width(), e.nome);
        }
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            QVERIFY2(b->width() >= b->fontMetrics().size(0, b->text()).width(), e.nome);
        }
    }
}

}  // namespace saldora::teste
