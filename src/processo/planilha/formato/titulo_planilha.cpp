// The current year and the workbook title.
#include "processo/planilha/formato/titulo_planilha.hpp"

#include "common/programa/hora_local.hpp"
#include "processo/planilha/formato/mes_extenso.hpp"

namespace saldora::processo {

namespace {

// 31 December of the year before `ano`.
std::tm ultimo_dia_ano_anterior(int ano) {
    std::tm data{};
    data.tm_year = ano - 1 - 1900;
    data.tm_mon = 11;
    data.tm_mday = 31;
    return data;
}

}  // namespace

int ano_atual(std::time_t agora) { return hora_local(agora).tm_year + 1900; }

std::string titulo_planilha(int ano) {
    const std::tm referencia = ultimo_dia_ano_anterior(ano);
    return "Relação de todas as contas com saldo em " + std::to_string(referencia.tm_mday) +
           " de " + nome_mes_extenso(referencia) + " de " + std::to_string(ano - 1);
}

}  // namespace saldora::processo
