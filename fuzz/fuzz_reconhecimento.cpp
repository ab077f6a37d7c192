// libFuzzer target for statement recognition: any bytes, valid UTF-8 or not,
// must give a record, nothing or FalhaReconhecimento, never a crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "processo/reconhecimento.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    try {
        const auto r = saldora::processo::extrair_informação(texto);
        if (r && r->origem.empty()) {
            __builtin_trap();  // every record names its layout
        }
    } catch (const saldora::processo::FalhaReconhecimento&) {
    }
    return 0;
}
