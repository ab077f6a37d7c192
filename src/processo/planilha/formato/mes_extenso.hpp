// The month written out in Brazilian Portuguese, for the workbook title. On
// POSIX it is strftime's "%B" under the "pt_BR.UTF-8" time locale, which
// seleciona_locale_tempo selects; msvcrt has no such locale, so on Windows it
// is the program's own table of the twelve names and nothing is selected.
#pragma once

#include <ctime>
#include <string>

namespace saldora::processo {

// The full month name of `data`. Throws ErroPlanilha when the locale gives
// no UTF-8 name.
std::string nome_mes_extenso(const std::tm& data);

}  // namespace saldora::processo
