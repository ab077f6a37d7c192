// Linux desktops have several file managers, all called so.
#include "tela_pricipal/gerenciador_arquivos.hpp"

namespace saldora::tela_pricipal {

std::string_view gerenciador_arquivos() { return "gerenciador de arquivos"; }

}  // namespace saldora::tela_pricipal
