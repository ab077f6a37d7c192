// The desktop program's destination for the message seam: modal Qt message
// boxes.
#pragma once

namespace saldora::qt {

// From now on every message of saldora::mensagens opens a modal QMessageBox
// of its kind (warning, critical, information) with its title, its text and
// one OK button (plus Qt's details button when the message has details, and
// one button per action of the message beside OK, named "botao_acao_1" and
// so on, each running its action with the box left open), and returns once
// the user has dismissed it. The boxes have the program's look from the
// first on: installing them also sets the program's font (the program's
// fonts must be loaded by then).
void instalar_caixas_mensagem();

}  // namespace saldora::qt
