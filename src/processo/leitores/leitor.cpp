// The PDF reader process's loop: one request in, the document's progress and
// its text (or the reason it cannot be read) out.
#include "processo/leitores/leitor.hpp"

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "processo/leitores/limites_leitor.hpp"
#include "processo/leitores/protocolo_leitor.hpp"
#include "processo/pdf/documento_pdf.hpp"
#include "processo/pdf/extracao_texto.hpp"

namespace saldora::processo::leitor {

namespace {

// Exactly `n` bytes of standard input; false at its end.
bool ler_exato(char* destino, std::size_t n) { return std::fread(destino, 1, n, stdin) == n; }

// The next request's path; false when the input ends or is no request.
bool próximo_pedido(std::string& caminho) {
    unsigned char tamanho[4];
    if (!ler_exato(reinterpret_cast<char*>(tamanho), 4)) {
        return false;
    }
    const std::size_t n = tamanho[0] | (std::size_t{tamanho[1]} << 8) |
                          (std::size_t{tamanho[2]} << 16) | (std::size_t{tamanho[3]} << 24);
    if (n > máximo_caminho) {
        return false;
    }
    caminho.resize(n);
    return ler_exato(caminho.data(), n);
}

void enviar(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

// A reason cut to the protocol's bound, never inside a UTF-8 sequence.
std::string_view motivo_curto(std::string_view motivo) {
    if (motivo.size() <= máximo_motivo) {
        return motivo;
    }
    std::size_t fim = máximo_motivo;
    while (fim > 0 && (static_cast<unsigned char>(motivo[fim]) & 0xC0) == 0x80) {
        --fim;
    }
    return motivo.substr(0, fim);
}

// Reads one PDF and answers; false when the program no longer listens. Any
// failure other than the PDF's own (memory, for one) ends the process
// uncaught: poppler may be left in a bad state, and the program gives this
// PDF up as the reader's failure.
bool atender(const std::string& caminho, const Ganchos* ganchos) {
    if (ganchos && ganchos->antes_de_ler) {
        ganchos->antes_de_ler(caminho);
    }
    // Each report earns budget only once it reaches the program: the opening
    // goes out at once, pages at least every 20 ms (not one write per page:
    // a document may have 100,000).
    auto enviado = std::chrono::steady_clock::now();
    const auto progresso = [&](int lidas, int total) {
        if (lidas == 0) {
            enviar(quadro_aberto(static_cast<std::uint32_t>(total)));
        } else {
            enviar(quadro('P'));
            if (ganchos && ganchos->depois_da_página) {
                std::fflush(stdout);
                ganchos->depois_da_página(caminho, lidas);
            }
        }
        const auto agora = std::chrono::steady_clock::now();
        if (lidas == 0 || agora - enviado >= std::chrono::milliseconds(20)) {
            std::fflush(stdout);
            enviado = agora;
        }
    };
    try {
        const std::string texto = extração_texto(caminho, progresso, máximo_texto_pdf);
        for (std::size_t i = 0; i < texto.size(); i += máximo_pedaço) {
            enviar(quadro('T', std::string_view(texto).substr(i, máximo_pedaço)));
        }
        enviar(quadro('F'));
    } catch (const ErroExtracao& e) {
        enviar(quadro('E', motivo_curto(e.what())));
    }
    return std::fflush(stdout) == 0;
}

}  // namespace

int principal(std::uint64_t limite_memoria, const Ganchos* ganchos) {
    preparar_processo(limite_memoria);
    pdf::silenciar_poppler();
    // A whole text frame goes out in one write.
    std::setvbuf(stdout, nullptr, _IOFBF, máximo_pedaço + 64);
    std::string caminho;
    while (próximo_pedido(caminho)) {
        if (!atender(caminho, ganchos)) {
            return 1;
        }
    }
    return 0;
}

}  // namespace saldora::processo::leitor
