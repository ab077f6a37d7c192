#include "processo/leitura_pasta.hpp"

namespace saldora::processo {

bool ler_arquivos_pdf(const std::string&, ObservadorPasta*) { return false; }

}  // namespace saldora::processo
