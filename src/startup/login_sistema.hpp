// The start-up sequence after the settings are in place.
#pragma once

namespace saldora::startup {

// Tests the database and, when it answers, shows the login window and runs
// the event loop until no window of the program is left. After a failed
// test it shows its warning and returns without building the login form or
// running the event loop, and gives false (the program could not start).
// Needs the QApplication.
bool LoginSistema();

}  // namespace saldora::startup
