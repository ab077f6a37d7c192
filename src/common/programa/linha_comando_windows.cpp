// linha_comando on Windows: argv is in the ANSI code page, so the arguments
// are read again from the wide command line.
#include "common/programa/linha_comando.hpp"

#include "common/texto/utf16_windows.hpp"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include <memory>

namespace saldora {

namespace {

struct LiberarLocal {
    void operator()(wchar_t** p) const { LocalFree(p); }
};

}  // namespace

std::vector<std::string> argumentos_utf8(int argc, char** argv) {
    int n = 0;
    const std::unique_ptr<wchar_t*, LiberarLocal> largos(CommandLineToArgvW(GetCommandLineW(), &n));
    if (!largos) {
        return {argv, argv + argc};
    }
    std::vector<std::string> argumentos;
    argumentos.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        argumentos.push_back(utf8_de(largos.get()[i]));
    }
    return argumentos;
}

void console_utf8() {
    SetConsoleOutputCP(CP_UTF8);
    // Lines end in "\n" as on Linux, also when the output goes to a file or a pipe.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

bool erro_padrao_e_terminal() {
    DWORD modo = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &modo) != 0;
}

}  // namespace saldora
