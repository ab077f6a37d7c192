// The month name on Windows, from the names glibc's pt_BR locale gives.
#include <array>
#include <string_view>

#include "processo/planilha/formato/mes_extenso.hpp"
#include "processo/planilha/formato/titulo_planilha.hpp"

namespace saldora::processo {

void seleciona_locale_tempo() {}

std::string nome_mes_extenso(const std::tm& data) {
    static constexpr std::array<std::string_view, 12> nomes{
        "janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
        "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
    return std::string(nomes.at(static_cast<std::size_t>(data.tm_mon)));
}

}  // namespace saldora::processo
