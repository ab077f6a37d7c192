// The workbook owner: allocation, and the single write at close().
#include "processo/planilha/pasta_trabalho.hpp"

#include <cerrno>
#include <cstring>

#include "processo/planilha/erro/erro_planilha.hpp"

namespace saldora::processo {

PastaTrabalho::PastaTrabalho(const std::string& caminho)
    : workbook_(workbook_new(caminho.c_str())) {
    if (!workbook_) {
        throw ErroPlanilha(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
    }
}

void PastaTrabalho::close() {
    // workbook_close frees the workbook whatever its outcome.
    errno = 0;
    const lxw_error erro = workbook_close(workbook_.release());
    const int erro_sistema = errno;
    if (erro == LXW_NO_ERROR) {
        return;
    }
    std::string texto = lxw_strerror(erro);
    if (erro_sistema != 0) {
        texto += " (";
        texto += std::strerror(erro_sistema);
        texto += ")";
    }
    throw ErroPlanilha(texto);
}

}  // namespace saldora::processo
