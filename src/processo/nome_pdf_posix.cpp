// POSIX names are compared byte for byte: only a lower-case ".pdf" counts.
#include "processo/nome_pdf.hpp"

namespace saldora::processo {

bool é_nome_pdf(std::string_view nome) { return nome.ends_with(".pdf"); }

}  // namespace saldora::processo
