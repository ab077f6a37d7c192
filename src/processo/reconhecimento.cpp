#include "processo/reconhecimento.hpp"

namespace saldora::processo {

std::optional<InfExtraida> extrair_informação(std::string_view) {
    throw FalhaReconhecimento("não implementado");
}

}  // namespace saldora::processo
