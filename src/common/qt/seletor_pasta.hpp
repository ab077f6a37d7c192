// The desktop program's folder chooser behind the chooser seam.
#pragma once

namespace saldora::qt {

// From now on saldora::pasta::escolher_pasta opens Qt's modal folder dialog
// and yields the chosen folder's path (UTF-8) or an empty text on cancel.
void instalar_seletor_pasta();

}  // namespace saldora::qt
