// The month name and the time locale on POSIX.
#include <clocale>

#include "common/texto/texto_utf8.hpp"
#include "processo/planilha/erro/erro_planilha.hpp"
#include "processo/planilha/formato/mes_extenso.hpp"
#include "processo/planilha/formato/titulo_planilha.hpp"

namespace saldora::processo {

namespace {

// The error messages below repeat this name, so the user reads which locale is to be installed.
constexpr const char* locale_tempo = "pt_BR.UTF-8";

}  // namespace

// Has to run before nome_mes_extenso, which selects nothing itself: without it the month would
// come in whatever time locale is in force, such as "December" under "C", and the UTF-8 check
// would let that through.
void seleciona_locale_tempo() {
    if (std::setlocale(LC_TIME, locale_tempo) == nullptr) {
        throw ErroPlanilha("O locale \"" + std::string(locale_tempo) +
                           "\" não está instalado neste sistema.");
    }
}

std::string nome_mes_extenso(const std::tm& data) {
    char nome[128];
    // strftime gives 0 when the name does not fit and then leaves the buffer unspecified, so the
    // text is built from the returned length and 0 is an error.
    const std::size_t n = std::strftime(nome, sizeof nome, "%B", &data);
    std::string mes(nome, n);
    if (n == 0 || !saldora::utf8::valido(mes)) {
        throw ErroPlanilha("O locale \"" + std::string(locale_tempo) +
                           "\" não deu o nome do mês em UTF-8.");
    }
    return mes;
}

}  // namespace saldora::processo
