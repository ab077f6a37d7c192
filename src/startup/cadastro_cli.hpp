// The self-registration window, opened by the login window's link button.
#pragma once

namespace saldora::startup {

// Builds and shows a fresh self-registration window with three empty
// entries; it holds the input grab until it is destroyed.
void cad_cli_conciliação();

}  // namespace saldora::startup
