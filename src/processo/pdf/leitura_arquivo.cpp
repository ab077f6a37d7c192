// The bounded read both systems' ler_arquivo_regular end with, and the
// reason of a read that failed.
#include "processo/pdf/leitura_arquivo.hpp"

namespace saldora::processo {

// Turns the outcome held in `falha` into report text, while the read below returns its failures as
// such values instead of throwing. Only `estado` adds the system's own text.
std::string motivo_leitura(const LeituraArquivo& leitura) {
    switch (leitura.falha) {
        case LeituraArquivo::Falha::nenhuma:
            break;
        case LeituraArquivo::Falha::estado:
            return "não foi possível ler o arquivo: " + leitura.sistema;
        case LeituraArquivo::Falha::nao_regular:
            return "não é um arquivo";
        case LeituraArquivo::Falha::link:
            return "é um link; copie o arquivo para a pasta";
        case LeituraArquivo::Falha::abertura:
            return "não foi possível abrir o arquivo";
        case LeituraArquivo::Falha::grande_demais:
            return "arquivo grande demais";
        case LeituraArquivo::Falha::leitura:
            return "não foi possível ler o arquivo";
    }
    return {};
}

LeituraArquivo ler_ate_o_tamanho(unsigned long long tamanho, std::size_t limite,
                                 const LerPedaco& ler) {
    // Checked before the resize, so an oversized file allocates nothing; a size equal to `limite`
    // passes.
    if (tamanho > limite) {
        return LeituraArquivo::falhou(LeituraArquivo::Falha::grande_demais);
    }
    LeituraArquivo resultado;
    resultado.bytes.resize(static_cast<std::size_t>(tamanho));
    std::size_t lidos = 0;
    // `ler` may give less than asked: for 10 bytes, a read of 4 leads to a request for 6 at offset
    // 4. An empty file never calls it.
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
    // Drops the zero-filled tail after an early end: 10 expected and 4 read leaves 4 bytes, still
    // a success.
    resultado.bytes.resize(lidos);
    return resultado;
}

}  // namespace saldora::processo
