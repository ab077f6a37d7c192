// The title of the declaration workbook: it names 31 December of the year
// before the current one, with the month written out in Brazilian Portuguese.
#pragma once

#include <ctime>
#include <string>

namespace saldora::processo {

// Selects "pt_BR.UTF-8" for the time-formatting category only, for the whole
// process. Throws ErroPlanilha when the system has no such locale.
void seleciona_locale_tempo();

// The year of `agora` on the local clock.
int ano_atual(std::time_t agora);

// "Relação de todas as contas com saldo em 31 de <mês> de <ano - 1>", the
// month named under the selected time locale.
std::string titulo_planilha(int ano);

}  // namespace saldora::processo
