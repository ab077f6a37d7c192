// A PDF page read as an image: drawn in grey at a resolution fit for OCR,
// unless it is blank or too large to be a statement's page, and handed to
// whoever reads the image.
#pragma once

#include <functional>
#include <string>

namespace poppler {
class page;
}

namespace saldora::processo::pdf {

// A page drawn in grey to be read as an image: one byte per pixel (0 black,
// 255 white), row after row, `por_linha` bytes apart.
struct PáginaCinza {
    const unsigned char* pixels;
    int largura;
    int altura;
    int por_linha;
    int dpi;
};

// How the pages whose text is empty or not words (a scan, a font without a
// map to characters) are read: drawn in grey at about 300 dpi, unless the
// page is blank, and handed to `ler`. `começa` hears the page's number
// (from 1) before it is drawn.
struct LeituraImagens {
    std::function<void(int página)> começa;
    std::function<std::string(const PáginaCinza&)> ler;
};

// The text that `imagens` reads from `página` (page number `número`, told
// to `imagens.começa` before it is drawn), ending in a line feed; empty for
// a blank page, one too large, and one that gave no text.
std::string ler_como_imagem(const poppler::page& página, int número, const LeituraImagens& imagens);

}  // namespace saldora::processo::pdf
