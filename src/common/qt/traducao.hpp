// Qt's own texts (the folder chooser, standard buttons) in Brazilian
// Portuguese, like the rest of the interface.
#pragma once

namespace saldora::qt {

// Loads Qt's pt_BR translation and installs it on the running application.
// Returns false when the translation files are not installed; Qt's texts then
// stay in English and the program works as before.
bool instalar_traducao_qt();

}  // namespace saldora::qt
