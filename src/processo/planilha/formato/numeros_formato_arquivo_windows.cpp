// Windows: the C runtime's per-thread locale (_configthreadlocale), with the
// numeric category set to "C" on this thread and put back afterwards.
#include <locale.h>
#include <clocale>

#include <string>
#include <string_view>

#include "processo/planilha/erro/erro_planilha.hpp"
#include "processo/planilha/formato/numeros_formato_arquivo.hpp"

namespace saldora::processo {

class NumerosFormatoArquivo::Estado {
public:
    int modo_anterior = 0;      // the thread's setting before
    std::string numeros_antes;  // its numeric category's name before
    bool sem_troca = false;     // nothing was changed (see below)
};

NumerosFormatoArquivo::NumerosFormatoArquivo() : estado_(std::make_unique<Estado>()) {
    Estado& e = *estado_;
    e.modo_anterior = ::_configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    if (e.modo_anterior == -1) {
        // A C runtime without per-thread locales (the system's msvcrt under
        // some versions): numbers already come out right while the
        // process's numeric category writes a full stop, as it does unless
        // something changed it; Qt does not on Windows.
        const lconv* convencoes = std::localeconv();
        if (convencoes != nullptr && std::string_view(convencoes->decimal_point) == ".") {
            e.sem_troca = true;
            return;
        }
        throw ErroPlanilha("O locale desta tarefa não pode ser alterado.");
    }
    const char* antes = std::setlocale(LC_NUMERIC, nullptr);
    e.numeros_antes = antes != nullptr ? antes : "C";
    if (std::setlocale(LC_NUMERIC, "C") == nullptr) {
        ::_configthreadlocale(e.modo_anterior);
        throw ErroPlanilha("O locale \"C\" não está disponível.");
    }
}

NumerosFormatoArquivo::~NumerosFormatoArquivo() {
    if (estado_->sem_troca) {
        return;
    }
    std::setlocale(LC_NUMERIC, estado_->numeros_antes.c_str());
    ::_configthreadlocale(estado_->modo_anterior);
}

}  // namespace saldora::processo
