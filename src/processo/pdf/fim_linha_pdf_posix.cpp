// On POSIX poppler already ends lines with "\n".
#include "processo/pdf/fim_linha_pdf.hpp"

namespace saldora::processo::pdf {

void fim_de_linha_unix(std::string&) {}

}  // namespace saldora::processo::pdf
