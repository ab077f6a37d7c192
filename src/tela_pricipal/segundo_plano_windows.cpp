// Windows: the folder run works on the window's own thread (see
// segundo_plano.hpp).
#include "tela_pricipal/segundo_plano.hpp"

namespace saldora::tela_pricipal {

bool execucao_em_segundo_plano() { return false; }

}  // namespace saldora::tela_pricipal
