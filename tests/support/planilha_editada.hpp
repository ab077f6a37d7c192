// The accountant's edit of a written workbook, for the tests of the earlier
// workbook kept aside: tests/support/editar_planilha.py fills cells, saves
// the file as a spreadsheet program would and dates it. The
// including test defines SALDORA_PYTHON and EDITAR_PLANILHA.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "support/sistema.hpp"

namespace saldora::teste {

// The instant of a local date and time (month 1 to 12).
inline std::time_t instante_local(int ano, int mes, int dia, int hora, int minuto,
                                  int segundo = 0) {
    std::tm quando{};
    quando.tm_year = ano - 1900;
    quando.tm_mon = mes - 1;
    quando.tm_mday = dia;
    quando.tm_hour = hora;
    quando.tm_min = minuto;
    quando.tm_sec = segundo;
    quando.tm_isdst = -1;
    return std::mktime(&quando);
}

// Types `texto` into A6 of the workbook at `arquivo` and saves it, last
// changed at `quando`; the script's exit status and words.
inline ResultadoComando editar_planilha(const std::filesystem::path& arquivo,
                                        const std::string& texto, std::time_t quando) {
    return executar({SALDORA_PYTHON, EDITAR_PLANILHA, caminho_de_ferramenta(arquivo), "A6", texto,
                     std::to_string(quando)},
                    true);
}

// Fills the cells `celulas` (a JSON object, see editar_planilha.py for its
// form) of the workbook at `arquivo` and saves it, last changed at `quando`.
inline ResultadoComando preencher_planilha(const std::filesystem::path& arquivo,
                                           const std::string& celulas, std::time_t quando) {
    return executar({SALDORA_PYTHON, EDITAR_PLANILHA, caminho_de_ferramenta(arquivo), celulas,
                     std::to_string(quando)},
                    true);
}

}  // namespace saldora::teste
