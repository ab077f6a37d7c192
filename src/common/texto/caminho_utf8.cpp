// UTF-8 text <-> std::filesystem::path through char8_t.
#include "common/texto/caminho_utf8.hpp"

namespace saldora {

// Both functions copy bytes unchanged between char and char8_t strings and leave any re-encoding
// to path itself, such as UTF-16 on Windows.
std::filesystem::path caminho_utf8(std::string_view texto) {
    return std::filesystem::path(std::u8string(texto.begin(), texto.end()));
}

std::string texto_utf8(const std::filesystem::path& caminho) {
    const std::u8string texto = caminho.u8string();
    return std::string(texto.begin(), texto.end());
}

}  // namespace saldora
