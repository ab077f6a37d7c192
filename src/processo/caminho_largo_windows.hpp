// Windows only: UTF-8 paths as the wide strings the Windows file calls take.
#pragma once

#include <windows.h>

#include <string>
#include <system_error>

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

// The system's text for a Windows error code.
inline std::string texto_erro(DWORD erro) {
    return std::system_category().message(static_cast<int>(erro));
}

}  // namespace saldora::processo::windows
