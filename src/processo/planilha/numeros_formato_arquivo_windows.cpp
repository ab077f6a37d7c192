// Windows: the C runtime's per-thread locale (_configthreadlocale), with the
// numeric category set to "C" on this thread and put back afterwards.
#include <locale.h>
#include <clocale>

#include <string>

#include "processo/planilha/numeros_formato_arquivo.hpp"
#include "processo/planilha/planilha.hpp"

namespace saldora::processo {

class NumerosFormatoArquivo::Estado {
public:
    int modo_anterior = 0;      // the thread's setting before
    std::string numeros_antes;  // its numeric category's name before
};

NumerosFormatoArquivo::NumerosFormatoArquivo() : estado_(std::make_unique<Estado>()) {
    Estado& e = *estado_;
    e.modo_anterior = ::_configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    if (e.modo_anterior == -1) {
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
    std::setlocale(LC_NUMERIC, estado_->numeros_antes.c_str());
    ::_configthreadlocale(estado_->modo_anterior);
}

}  // namespace saldora::processo
