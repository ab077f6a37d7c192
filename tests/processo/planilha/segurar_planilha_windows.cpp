// Holds a workbook open as a spreadsheet program does with the file it
// shows: read and write access for itself, others may only read. Reads the
// path (UTF-8) as one line from its standard input, answers "pronto" once
// the file is held ("falhou N" with the system's error otherwise), and
// keeps it until its input closes.
#include <windows.h>

#include <string>

namespace {

std::wstring largo(const std::string& utf8) {
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring texto(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), texto.data(), n);
    return texto;
}

void responder(const std::string& texto) {
    DWORD escritos = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), texto.data(), static_cast<DWORD>(texto.size()),
                &escritos, nullptr);
}

}  // namespace

int main() {
    const HANDLE entrada = ::GetStdHandle(STD_INPUT_HANDLE);
    std::string caminho;
    char c = 0;
    DWORD lidos = 0;
    while (::ReadFile(entrada, &c, 1, &lidos, nullptr) && lidos == 1 && c != '\n') {
        caminho += c;
    }
    const HANDLE arquivo =
        ::CreateFileW(largo(caminho).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (arquivo == INVALID_HANDLE_VALUE) {
        responder("falhou " + std::to_string(::GetLastError()) + "\n");
        return 1;
    }
    responder("pronto\n");
    while (::ReadFile(entrada, &c, 1, &lidos, nullptr) && lidos == 1) {
    }
    ::CloseHandle(arquivo);
    return 0;
}
