// Locale selection, the current year and the workbook title.
#include "processo/titulo_planilha.hpp"

#include <clocale>

#include "common/texto_utf8.hpp"
#include "processo/planilha.hpp"

namespace saldora::processo {

namespace {

constexpr const char* locale_tempo = "pt_BR.UTF-8";

// 31 December of the year before `ano`.
std::tm ultimo_dia_ano_anterior(int ano) {
    std::tm data{};
    data.tm_year = ano - 1 - 1900;
    data.tm_mon = 11;
    data.tm_mday = 31;
    return data;
}

// The full month name of `data` ("%B") under the selected time locale.
std::string nome_mes_extenso(const std::tm& data) {
    char nome[128];
    const std::size_t n = std::strftime(nome, sizeof nome, "%B", &data);
    std::string mes(nome, n);
    if (n == 0 || !saldora::utf8::valido(mes)) {
        throw ErroPlanilha("O locale \"" + std::string(locale_tempo) +
                           "\" não deu o nome do mês em UTF-8.");
    }
    return mes;
}

}  // namespace

void seleciona_locale_tempo() {
    if (std::setlocale(LC_TIME, locale_tempo) == nullptr) {
        throw ErroPlanilha("O locale \"" + std::string(locale_tempo) +
                           "\" não está instalado neste sistema.");
    }
}

int ano_atual(std::time_t agora) {
    std::tm local{};
    localtime_r(&agora, &local);
    return local.tm_year + 1900;
}

std::string titulo_planilha(int ano) {
    const std::tm referencia = ultimo_dia_ano_anterior(ano);
    return "Relação de todas as contas com saldo em " + std::to_string(referencia.tm_mday) +
           " de " + nome_mes_extenso(referencia) + " de " + std::to_string(ano - 1);
}

}  // namespace saldora::processo
