// UTF-8 text <-> std::filesystem::path. The narrow conversions of path go
// through the ANSI code page on Windows and would garble "Conciliação"; these
// go through char8_t and are exact on every platform.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace saldora {

std::filesystem::path caminho_utf8(std::string_view texto);

std::string texto_utf8(const std::filesystem::path& caminho);

}  // namespace saldora
