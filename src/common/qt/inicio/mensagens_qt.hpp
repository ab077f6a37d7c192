// Qt's own diagnostics (warnings of its plugins, "QStandardPaths:
// XDG_RUNTIME_DIR not set" and the like) are for developers: the program
// shows everything it has to say in its windows and prints nothing to a
// console. Tests do not install this, so Qt's messages stay visible there.
#pragma once

namespace saldora::qt {

// Routes every Qt message away from the console from now on. A fatal one
// still ends the program, silently. Call first thing in main().
void calar_mensagens_qt();

}  // namespace saldora::qt
