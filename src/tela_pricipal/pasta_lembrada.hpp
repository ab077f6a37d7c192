// The folder the statement folder chooser opens at: the last one chosen,
// kept per user in the program's preferences, or the user's Documents folder.
#pragma once

#include <string>

namespace saldora::tela_pricipal {

// The last folder chosen while it is still a folder; otherwise the user's
// Documents folder (the home folder where there is none).
std::string pasta_inicial();

// Keeps `pasta` as the last folder chosen.
void lembrar_pasta(const std::string& pasta);

}  // namespace saldora::tela_pricipal
