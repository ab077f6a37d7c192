// The workbook writer at a given moment: `agora` stands for the local clock,
// so the title's year can be checked on any date.
#pragma once

#include <ctime>
#include <stop_token>
#include <string>

#include "processo/planilha/planilha.hpp"
#include "processo/reconhecimento/inf_extraida.hpp"

namespace saldora::processo {

ResultadoPlanilha cria_planilha(const DadosTemporarios& dados, const std::string& diretorio,
                                std::time_t agora, const std::stop_token& parada = {});

}  // namespace saldora::processo
