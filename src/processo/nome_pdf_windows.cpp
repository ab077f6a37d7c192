// Windows compares file names without regard to letter case, by its own
// upper-case table: the suffix is compared the same way (CompareStringOrdinal
// ignoring case), so "X.PDF" is a statement as Explorer shows it.
#include <windows.h>

#include <string>

#include "common/sistema/caminho_largo_windows.hpp"
#include "processo/nome_pdf.hpp"

namespace saldora::processo {

bool é_nome_pdf(std::string_view nome) {
    const std::wstring largo = windows::largo(std::string(nome));
    constexpr int tamanho = 4;
    if (largo.size() < tamanho) {
        return false;
    }
    return ::CompareStringOrdinal(largo.data() + largo.size() - tamanho, tamanho, L".pdf", tamanho,
                                  TRUE) == CSTR_EQUAL;
}

}  // namespace saldora::processo
