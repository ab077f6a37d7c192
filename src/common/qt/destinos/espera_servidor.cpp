// Waiting for the server with the windows alive; see espera_servidor.hpp.
#include "common/qt/destinos/espera_servidor.hpp"

#include <exception>
#include <thread>

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMetaObject>

#include "common/qt/destinos/encaminhar_caixas.hpp"
#include "common/qt/janela.hpp"
#include "common/qt/widgets.hpp"

namespace saldora::qt {

void esperar_servidor(QLabel* estado, const QString& texto, const std::function<void()>& trabalho) {
    if (estado != nullptr) {
        estado->setText(texto);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::exception_ptr erro;
    {
        const EncaminharCaixas caixas;
        QEventLoop laco;
        std::jthread fazer([&] {
            try {
                trabalho();
            } catch (...) {
                erro = std::current_exception();
            }
            QMetaObject::invokeMethod(&laco, &QEventLoop::quit, Qt::QueuedConnection);
        });
        // Painting, timers and the boxes the work asks for go on; clicks
        // and keys wait for the end, when the windows take them again.
        laco.exec(QEventLoop::ExcludeUserInputEvents);
    }
    QApplication::restoreOverrideCursor();
    if (estado != nullptr) {
        estado->clear();
    }
    if (erro) {
        std::rethrow_exception(erro);
    }
}

QLabel* criar_rotulo_estado(QWidget* mae, QPoint pos, int largura) {
    auto* estado = criar_filho<QLabel>(mae, "estado");
    estado->setGeometry(pos.x(), pos.y(), largura, altura_padrao);
    estado->setAlignment(Qt::AlignCenter);
    return estado;
}

}  // namespace saldora::qt
