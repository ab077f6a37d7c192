// libFuzzer target for the reading side of the reader protocol: any bytes
// from a reader, in pieces of any size, must end in a text that is valid
// UTF-8, a reason that is, or a fault; never a crash, a hang or a leak. The
// first byte sets the piece size; a finished PDF is followed by the next.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/texto/texto_utf8.hpp"
#include "processo/leitores/protocolo/protocolo_leitor.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    if (tamanho == 0) {
        return 0;
    }
    namespace l = saldora::processo::leitor;
    using Estado = l::Recepção::Estado;
    const std::size_t pedaco = std::size_t{dados[0]} + 1;
    std::string_view resto(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);
    const l::LimitesRecepção limites{.texto = std::size_t{1} << 16};
    l::Recepção recepção(limites);
    while (!resto.empty()) {
        const std::string_view parte = resto.substr(0, pedaco);
        resto.remove_prefix(parte.size());
        const Estado estado = recepção.receber(parte);
        if (estado == Estado::inválido) {
            break;
        }
        if (estado == Estado::pronto) {
            if (!saldora::utf8::valido(recepção.tomar_texto().vista())) {
                std::abort();
            }
            const auto imagens = recepção.tomar_texto_imagens();
            if (imagens && !saldora::utf8::valido(imagens->vista())) {
                std::abort();
            }
        }
        if (estado == Estado::falhou && !saldora::utf8::valido(recepção.motivo())) {
            std::abort();
        }
        if (estado != Estado::lendo) {
            recepção.recomeçar(limites);
        }
    }
    return 0;
}
