// Reads a written workbook package back and checks that every part is whole.
// libxlsxwriter assembles each part in a temporary file and does not notice
// when writing that file fails (a full temporary disk): it then zips up the
// truncated XML and still reports success.
#pragma once

#include <string>

namespace saldora::processo {

// Throws ErroPlanilha when the package at `caminho` cannot be read, a part
// fails its checksum, or an XML part does not end with its root's end tag.
void verifica_pacote(const std::string& caminho);

}  // namespace saldora::processo
