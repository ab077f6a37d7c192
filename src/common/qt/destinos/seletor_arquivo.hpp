// The desktop program's file chooser behind the file-chooser seam.
#pragma once

namespace saldora::qt {

// From now on saldora::arquivo::escolher_arquivo opens Qt's modal dialog for
// one existing file (objectName "seletor_arquivo", Qt's own look) and yields
// its path with the system's separators (UTF-8), or an empty text on cancel.
void instalar_seletor_arquivo();

}  // namespace saldora::qt
