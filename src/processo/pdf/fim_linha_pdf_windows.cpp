// On Windows poppler ends lines with "\r\n": the "\r" of each is dropped.
#include "processo/pdf/fim_linha_pdf.hpp"

namespace saldora::processo::pdf {

void fim_de_linha_unix(std::string& texto) {
    std::string::size_type escrita = 0;
    for (std::string::size_type i = 0; i < texto.size(); ++i) {
        if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') {
            continue;
        }
        texto[escrita++] = texto[i];
    }
    texto.resize(escrita);
}

}  // namespace saldora::processo::pdf
