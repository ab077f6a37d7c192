// Reading the text of a page image, for the PDF reader process. The OCR
// module (saldora-ocr, with Tesseract behind it) is loaded on the first page
// that needs it and kept for the reader's life: a reader that meets only
// text pages never loads it.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace saldora::processo::ocr {

// A page drawn in grey, one byte per pixel (0 black, 255 white), row after
// row, `por_linha` bytes apart, at `dpi` pixels per inch.
struct ImagemCinza {
    const unsigned char* pixels;
    int largura;
    int altura;
    int por_linha;
    int dpi;
};

class LeitorOcr {
public:
    LeitorOcr();
    ~LeitorOcr();
    LeitorOcr(const LeitorOcr&) = delete;
    LeitorOcr& operator=(const LeitorOcr&) = delete;

    // The text read from `imagem`, valid UTF-8; nothing when the OCR
    // cannot be loaded (then never tried again: falha() says why) or reads
    // nothing.
    std::optional<std::string> ler(const ImagemCinza& imagem);

    // Why the OCR could not be loaded; empty while it could.
    const std::string& falha() const { return falha_; }

private:
    struct Carregado;
    std::unique_ptr<Carregado> carregado_;
    std::string falha_;
};

}  // namespace saldora::processo::ocr
