// poppler ends the lines of a page's text with "\n" on POSIX and "\r\n" on
// Windows; the recognition rules expect the POSIX text, byte for byte.
#pragma once

#include <string>

namespace saldora::processo::pdf {

// Turns the platform's line ends in poppler's page text into "\n".
void fim_de_linha_unix(std::string& texto);

}  // namespace saldora::processo::pdf
