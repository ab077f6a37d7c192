// Message boxes of a worker thread, shown on the windows' thread.
#include "common/qt/encaminhar_caixas.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <memory>
#include <utility>

namespace saldora::qt {

EncaminharCaixas::EncaminharCaixas() {
    // The destination in place now (the Qt boxes, or a test's recorder) is
    // the one that shows; this object only moves the call to its thread.
    auto destino = std::make_shared<mensagens::Destino>();
    anterior_ = mensagens::definir_destino([destino](const mensagens::Mensagem& m) {
        QCoreApplication* aplicacao = QCoreApplication::instance();
        if (aplicacao == nullptr || QThread::currentThread() == aplicacao->thread()) {
            (*destino)(m);
            return;
        }
        QMetaObject::invokeMethod(
            aplicacao, [&] { (*destino)(m); }, Qt::BlockingQueuedConnection);
    });
    *destino = anterior_;
}

EncaminharCaixas::~EncaminharCaixas() { mensagens::definir_destino(std::move(anterior_)); }

}  // namespace saldora::qt
