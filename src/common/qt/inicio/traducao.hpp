// Qt's own texts and formats (the folder chooser, standard buttons, dates) in
// Brazilian Portuguese, like the rest of the interface, whatever the
// process's locale.
#pragma once

namespace saldora::qt {

// Makes Brazilian Portuguese Qt's default locale, then loads Qt's pt_BR
// translation and the program's complement of it (saldora_qt_pt_BR.qm,
// beside the executable) and installs both on the running application. Call
// it before any window exists. Returns false when either file is missing;
// the texts concerned then stay in English and the program works as before.
bool instalar_traducao_qt();

}  // namespace saldora::qt
