// libFuzzer target for the PDF text: any bytes must give valid UTF-8 text or
// ErroExtracao, never a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/texto/texto_utf8.hpp"
#include "processo/pdf/documento_pdf.hpp"
#include "processo/pdf/extracao_texto.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    std::vector<char> bytes(reinterpret_cast<const char*>(dados),
                            reinterpret_cast<const char*>(dados) + tamanho);
    try {
        const std::string texto = saldora::processo::pdf::texto_do_documento(std::move(bytes));
        if (!saldora::utf8::valido(texto)) {
            std::abort();
        }
    } catch (const saldora::processo::ErroExtracao&) {
    }
    return 0;
}
