// Windows' own name for its file manager, as its Portuguese menus show it.
#include "tela_pricipal/gerenciador_arquivos.hpp"

namespace saldora::tela_pricipal {

std::string_view gerenciador_arquivos() { return "Explorador de Arquivos"; }

}  // namespace saldora::tela_pricipal
