// The workbook writer formats numbers (margins, widths, heights) with the C
// library's printf, whose decimal mark follows the locale's numeric category.
// The desktop program runs under the user's locale (Qt selects it), where a
// Brazilian one would write "0,7" into the file; the file format wants "0.7".
// While an object of this class lives, the calling thread formats numbers as
// the "C" locale does; the rest of its locale (the time category of the
// title) and every other thread stay as they were.
//
// numeros_formato_arquivo_posix.cpp and _windows.cpp implement it.
#pragma once

#include <memory>

namespace saldora::processo {

class NumerosFormatoArquivo {
public:
    // Throws ErroPlanilha when the thread's locale cannot be changed.
    NumerosFormatoArquivo();
    ~NumerosFormatoArquivo();
    NumerosFormatoArquivo(const NumerosFormatoArquivo&) = delete;
    NumerosFormatoArquivo& operator=(const NumerosFormatoArquivo&) = delete;

    class Estado;

private:
    std::unique_ptr<Estado> estado_;
};

}  // namespace saldora::processo
