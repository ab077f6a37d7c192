// The reader's side of a request: the path of the PDF (for its messages and,
// on Windows, to open it) and, on POSIX, the file the folder run opened and
// passed along with it. The platform files (pedido_leitor_posix.cpp,
// _windows.cpp) read it from standard input.
#pragma once

#include <string>

#include "processo/pdf/pasta_aberta.hpp"

namespace saldora::processo::leitor {

struct Pedido {
    std::string caminho;
    ArquivoAberto arquivo;  // empty on Windows
};

// The next request; false when the input ends or is no request (on POSIX
// also when it carries no file: the reader never opens a statement by name).
bool próximo_pedido(Pedido& pedido);

}  // namespace saldora::processo::leitor
