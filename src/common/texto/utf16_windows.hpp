// Windows only: the UTF-8 form of the wide (UTF-16) text that Windows calls
// return, for the UTF-8 strings the program's interfaces take.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace saldora {

// Invalid UTF-16 (a lone surrogate) comes out as U+FFFD.
inline std::string utf8_de(std::wstring_view texto) {
    if (texto.empty()) {
        return {};
    }
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()),
                                        nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        return {};
    }
    std::string saída(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, texto.data(), static_cast<int>(texto.size()), saída.data(), n,
                          nullptr, nullptr);
    return saída;
}

}  // namespace saldora
