// POSIX: the folder run works on a thread of its own (see segundo_plano.hpp).
#include "tela_pricipal/segundo_plano.hpp"

namespace saldora::tela_pricipal {

bool execucao_em_segundo_plano() { return true; }

}  // namespace saldora::tela_pricipal
