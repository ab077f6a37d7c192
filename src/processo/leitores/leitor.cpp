// The PDF reader process's loop: one request in, the document's progress and
// its text (or the reason it cannot be read) out; the pages that are images
// are read by the OCR, loaded on the first such page.
#include "processo/leitores/leitor.hpp"

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "processo/leitores/limites_leitor.hpp"
#include "processo/leitores/pedido_leitor.hpp"
#include "processo/leitores/protocolo/protocolo_leitor.hpp"
#include "processo/ocr/leitor_ocr.hpp"
#include "processo/pdf/documento_pdf.hpp"
#include "processo/pdf/extracao_texto.hpp"
#include "processo/pdf/imagem/pagina_imagem.hpp"

namespace saldora::processo::leitor {

namespace {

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
bool atender(const Pedido& pedido, ocr::LeitorOcr& ocr, const Ganchos* ganchos) {
    const std::string& caminho = pedido.caminho;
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
    // An image page is told before it is drawn, and at once: it takes long,
    // and the program gives it time of its own.
    const pdf::LeituraImagens imagens{
        .começa =
            [&](int página) {
                enviar(quadro_imagem(static_cast<std::uint32_t>(página)));
                std::fflush(stdout);
            },
        .ler =
            [&](const pdf::PáginaCinza& p) {
                return ocr.ler({p.pixels, p.largura, p.altura, p.por_linha, p.dpi})
                    .value_or(std::string());
            },
    };
    const auto em_pedaços = [](char tipo, std::string_view texto) {
        for (std::size_t i = 0; i < texto.size(); i += máximo_pedaço) {
            enviar(quadro(tipo, texto.substr(i, máximo_pedaço)));
        }
    };
    try {
        const pdf::TextoLido lido =
            extração_com_imagens(caminho, pedido.arquivo ? pedido.arquivo.get() : -1, progresso,
                                 máximo_texto_pdf, imagens);
        em_pedaços('T', lido.texto);
        if (lido.imagens > 0) {
            em_pedaços('O', lido.texto_imagens);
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
    ocr::LeitorOcr ocr;
    Pedido pedido;
    while (próximo_pedido(pedido)) {
        if (!atender(pedido, ocr, ganchos)) {
            return 1;
        }
    }
    return 0;
}

}  // namespace saldora::processo::leitor
