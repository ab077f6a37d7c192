// Windows only: UTF-8 paths as the wide strings the Windows file calls take,
// command-line quoting, and Windows errors in the words of the C library.
#pragma once

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace saldora::processo::windows {

// The UTF-16 form of UTF-8 text; empty when `utf8` is not valid UTF-8.
inline std::wstring largo(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                        static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0) {
        return {};
    }
    std::wstring texto(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                          texto.data(), n);
    return texto;
}

// One argument quoted for CommandLineToArgvW's rules.
inline std::wstring entre_aspas(const std::wstring& argumento) {
    std::wstring saída = L"\"";
    std::size_t barras = 0;
    for (const wchar_t c : argumento) {
        if (c == L'\\') {
            ++barras;
            continue;
        }
        saída.append(c == L'"' ? 2 * barras + 1 : barras, L'\\');
        barras = 0;
        saída += c;
    }
    saída.append(2 * barras, L'\\');
    return saída + L"\"";
}

// The C library's error number for a Windows error code, so that failures
// read as on POSIX ("No such file or directory", "Permission denied"...).
inline int errno_de(DWORD erro) {
    switch (erro) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

// The system's text for a Windows error code, as strerror words it.
inline std::string texto_erro(DWORD erro) { return std::strerror(errno_de(erro)); }

}  // namespace saldora::processo::windows
