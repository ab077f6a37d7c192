// Drawing a page in grey for OCR with poppler's renderer: 300 dpi, fewer on
// a page so large that it would pass 36 million pixels, none under 100; a
// blank page is told from a coarse drawing first and never read.
#include "processo/pdf/imagem/pagina_imagem.hpp"

#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace saldora::processo::pdf {

namespace {

constexpr double dpi_imagem = 300;
constexpr double máximo_pixels = 36e6;
constexpr double mínimo_dpi = 100;
// A blank page is told at this resolution, by no pixel darker than this.
constexpr double dpi_branco = 30;
constexpr unsigned char tom_branco = 192;

poppler::image em_cinza(const poppler::page& página, double dpi) {
    poppler::page_renderer desenho;
    desenho.set_image_format(poppler::image::format_gray8);
    desenho.set_render_hint(poppler::page_renderer::antialiasing);
    desenho.set_render_hint(poppler::page_renderer::text_antialiasing);
    return desenho.render_page(&página, dpi, dpi);
}

// The resolution the page is read at; 0 for one too large to be read.
double dpi_da_página(const poppler::page& página) {
    const poppler::rectf caixa = página.page_rect(poppler::media_box);
    const double polegadas = std::abs(caixa.width() * caixa.height()) / (72.0 * 72.0);
    if (!(polegadas > 0)) {
        return 0;
    }
    const double dpi = std::min(dpi_imagem, std::sqrt(máximo_pixels / polegadas));
    return dpi >= mínimo_dpi ? dpi : 0;
}

bool em_branco(const poppler::page& página) {
    const poppler::image imagem = em_cinza(página, dpi_branco);
    if (!imagem.is_valid()) {
        return true;
    }
    const auto* pixels = reinterpret_cast<const unsigned char*>(imagem.const_data());
    for (int y = 0; y < imagem.height(); ++y) {
        const unsigned char* linha =
            pixels + static_cast<std::ptrdiff_t>(y) * imagem.bytes_per_row();
        if (std::any_of(linha, linha + imagem.width(),
                        [](unsigned char p) { return p < tom_branco; })) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string ler_como_imagem(const poppler::page& página, int número,
                            const LeituraImagens& imagens) {
    const double dpi = dpi_da_página(página);
    if (dpi == 0 || em_branco(página)) {
        return {};
    }
    if (imagens.começa) {
        imagens.começa(número);
    }
    const poppler::image imagem = em_cinza(página, dpi);
    if (!imagem.is_valid()) {
        return {};
    }
    std::string texto = imagens.ler(
        PáginaCinza{reinterpret_cast<const unsigned char*>(imagem.const_data()), imagem.width(),
                    imagem.height(), imagem.bytes_per_row(), static_cast<int>(std::lround(dpi))});
    if (!texto.empty() && texto.back() != '\n') {
        texto += '\n';
    }
    return texto;
}

}  // namespace saldora::processo::pdf
