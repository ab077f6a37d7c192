// Message boxes of a worker thread, shown on the windows' thread.
#include "common/qt/destinos/encaminhar_caixas.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <utility>

namespace saldora::qt {

EncaminharCaixas::EncaminharCaixas() {
    // The destination in place now (the Qt boxes, or a test's recorder) is
    // the one that shows; this object only moves the call to its thread.
    anterior_ = mensagens::definir_destino({});
    mensagens::definir_destino([mostrar = anterior_](const mensagens::Mensagem& m) {
        QCoreApplication* aplicacao = QCoreApplication::instance();
        if (aplicacao == nullptr || QThread::currentThread() == aplicacao->thread()) {
            mostrar(m);
            return;
        }
        QMetaObject::invokeMethod(
            aplicacao, [&] { mostrar(m); }, Qt::BlockingQueuedConnection);
    });
}

EncaminharCaixas::~EncaminharCaixas() { mensagens::definir_destino(std::move(anterior_)); }

}  // namespace saldora::qt
