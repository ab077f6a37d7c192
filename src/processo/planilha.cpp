/*
 * Answers each call with ErroPlanilha, leaving both arguments unread.
 */
#include "processo/planilha.hpp"

namespace saldora::processo {

void cria_planilha(const DadosTemporarios&, const std::string&) {
    throw ErroPlanilha("não implementado");
}

}  // namespace saldora::processo
