// The desktop program's folder chooser behind the chooser seam.
#pragma once

namespace saldora::qt {

// From now on saldora::pasta::escolher_pasta opens Qt's modal folder dialog
// (objectName "seletor_pasta") and yields the chosen folder's path (UTF-8)
// or an empty text on cancel. The dialog has Qt's own look whichever window
// is active, and the folder chosen is the one written in its "Pasta:" field.
void instalar_seletor_pasta();

}  // namespace saldora::qt
