// POSIX: a thread locale (uselocale) that copies the thread's current one
// with the numeric category replaced by "C".
#include <locale.h>
#include <clocale>

#include <cerrno>
#include <system_error>

#include "processo/planilha/formato/numeros_formato_arquivo.hpp"

namespace saldora::processo {

class NumerosFormatoArquivo::Estado {
public:
    locale_t proprio = nullptr;   // ours, freed at the end
    locale_t anterior = nullptr;  // the thread's before (maybe LC_GLOBAL_LOCALE)
};

NumerosFormatoArquivo::NumerosFormatoArquivo() : estado_(std::make_unique<Estado>()) {
    Estado& e = *estado_;
    const locale_t copia = ::duplocale(::uselocale(static_cast<locale_t>(nullptr)));
    if (copia == static_cast<locale_t>(nullptr)) {
        throw std::system_error(errno, std::generic_category());
    }
    // newlocale takes over `copia`, or leaves it to us when it fails.
    e.proprio = ::newlocale(LC_NUMERIC_MASK, "C", copia);
    if (e.proprio == static_cast<locale_t>(nullptr)) {
        const int erro = errno;
        ::freelocale(copia);
        throw std::system_error(erro, std::generic_category());
    }
    e.anterior = ::uselocale(e.proprio);
}

NumerosFormatoArquivo::~NumerosFormatoArquivo() {
    ::uselocale(estado_->anterior);
    ::freelocale(estado_->proprio);
}

}  // namespace saldora::processo
