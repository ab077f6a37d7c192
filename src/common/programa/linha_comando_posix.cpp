// linha_comando on POSIX: arguments are bytes, conventionally UTF-8.
#include "common/programa/linha_comando.hpp"

#include <unistd.h>

namespace saldora {

std::vector<std::string> argumentos_utf8(int argc, char** argv) { return {argv, argv + argc}; }

void console_utf8() {}

bool erro_padrao_e_terminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace saldora
