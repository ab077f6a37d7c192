#include "processo/extracao_texto.hpp"

namespace saldora::processo {

std::string extração_texto(const std::string&) { throw ErroExtracao("não implementado"); }

}  // namespace saldora::processo
