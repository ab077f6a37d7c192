// The message handler that keeps Qt's diagnostics off the console.
#include "common/qt/inicio/mensagens_qt.hpp"

#include <QtGlobal>

namespace saldora::qt {

namespace {

void descartar(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

void calar_mensagens_qt() { qInstallMessageHandler(descartar); }

}  // namespace saldora::qt
