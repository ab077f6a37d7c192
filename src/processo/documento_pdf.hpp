// The text of a PDF held in memory: the core of `extração_texto`, apart from
// the file so the fuzz target can feed it bytes directly.
#pragma once

#include <string>
#include <vector>

namespace saldora::processo::pdf {

// The text of every page in page order, with nothing between pages: each
// page's lines as drawn, one line feed apart, accented letters precomposed
// (NFC), always valid UTF-8. Throws ErroExtracao when the bytes are no PDF,
// are damaged beyond repair, or are locked by a user password.
std::string texto_do_documento(std::vector<char> bytes);

}  // namespace saldora::processo::pdf
