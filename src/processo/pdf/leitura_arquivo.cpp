// The bounded read both systems' ler_arquivo_regular end with.
#include "processo/pdf/leitura_arquivo.hpp"

namespace saldora::processo {

LeituraArquivo ler_ate_o_tamanho(unsigned long long tamanho, std::size_t limite,
                                 const LerPedaco& ler) {
    if (tamanho > limite) {
        return LeituraArquivo::falhou(LeituraArquivo::Falha::grande_demais);
    }
    LeituraArquivo resultado;
    resultado.bytes.resize(static_cast<std::size_t>(tamanho));
    std::size_t lidos = 0;
    while (lidos < resultado.bytes.size()) {
        const long long n =
            ler(resultado.bytes.data() + lidos, resultado.bytes.size() - lidos, lidos);
        if (n < 0) {
            return LeituraArquivo::falhou(LeituraArquivo::Falha::leitura);
        }
        if (n == 0) {
            break;  // the file shrank since: what is left is all there is
        }
        lidos += static_cast<std::size_t>(n);
    }
    resultado.bytes.resize(lidos);
    return resultado;
}

}  // namespace saldora::processo
