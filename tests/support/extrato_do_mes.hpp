// A sample statement text made the statement of another month of 2025: its
// dates, its month's name and its balance changed, all else as printed.
#pragma once

#include <string>

namespace saldora::teste {

// Replaces every `de` in `texto` by `para`.
inline void trocar_todos(std::string& texto, const std::string& de, const std::string& para) {
    for (std::size_t p = texto.find(de); p != std::string::npos;
         p = texto.find(de, p + para.size())) {
        texto.replace(p, de.size(), para);
    }
}

// `texto` (a December 2025 sample whose balance prints as `saldo`) as the
// statement of month `mês` of 2025, whose balance is "<mês>.000,00".
inline std::string extrato_do_mês(std::string texto, const std::string& saldo, int mês) {
    static const char* const nomes[] = {"",        "JANEIRO",  "FEVEREIRO", "MARÇO",  "ABRIL",
                                        "MAIO",    "JUNHO",    "JULHO",     "AGOSTO", "SETEMBRO",
                                        "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    const std::string mm = (mês < 10 ? "0" : "") + std::to_string(mês);
    trocar_todos(texto, "12/2025", mm + "/2025");
    trocar_todos(texto, "12 / 2025", mm + " / 2025");
    trocar_todos(texto, "DEZEMBRO", nomes[mês]);
    trocar_todos(texto, saldo, std::to_string(mês) + ".000,00");
    return texto;
}

}  // namespace saldora::teste
