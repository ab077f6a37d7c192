// Reads the text of a PDF with poppler-cpp, page by page, in the order the
// lines were drawn; a page whose text cannot be read is drawn in grey for
// reading as an image.
#include "processo/pdf/documento_pdf.hpp"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>
#include <unicode/unistr.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/texto/texto_utf8.hpp"
#include "processo/pdf/erro_extracao.hpp"
#include "processo/pdf/fim_linha_pdf.hpp"
#include "processo/pdf/imagem/pagina_imagem.hpp"
#include "processo/texto/legibilidade.hpp"
#include "processo/texto/texto_unicode.hpp"

namespace saldora::processo::pdf {

namespace {

void descartar_mensagem(const std::string&, void*) {}

// A loaded document together with the bytes it reads from: poppler does not
// copy raw data, so the buffer must outlive the document. Members are
// destroyed in reverse order, the document first.
class Documento {
public:
    explicit Documento(std::vector<char> bytes) : bytes_(std::move(bytes)) {
        if (bytes_.size() > static_cast<std::size_t>(INT_MAX)) {
            throw ErroExtracao("arquivo grande demais");
        }
        silenciar_poppler();
        doc_.reset(
            poppler::document::load_from_raw_data(bytes_.data(), static_cast<int>(bytes_.size())));
        if (!doc_) {
            throw ErroExtracao("arquivo danificado ou não é um PDF");
        }
        // A locked document must not be asked anything else: poppler
        // crashes on the page count of a document it could not decrypt.
        if (doc_->is_locked()) {
            throw ErroExtracao("protegido por senha");
        }
    }

    int páginas() const { return doc_->pages(); }

    // The page's lines in drawing order. poppler ends every page with a line
    // feed and a form feed; the form feed is its page mark, not text.
    std::string texto_página(int índice) const {
        const std::unique_ptr<poppler::page> página(doc_->create_page(índice));
        if (!página) {
            return {};
        }
        const poppler::byte_array utf8 =
            página->text(poppler::rectf(), poppler::page::raw_order_layout).to_utf8();
        std::string texto(utf8.begin(), utf8.end());
        fim_de_linha_unix(texto);
        if (!texto.empty() && texto.back() == '\f') {
            texto.pop_back();
        }
        return texto;
    }

    // The text of page `índice` read as an image (see pagina_imagem.hpp).
    std::string texto_da_imagem(int índice, const LeituraImagens& imagens) const {
        const std::unique_ptr<poppler::page> página(doc_->create_page(índice));
        return página ? ler_como_imagem(*página, índice + 1, imagens) : std::string();
    }

private:
    std::vector<char> bytes_;
    std::unique_ptr<poppler::document> doc_;
};

// Replaces every ill-formed UTF-8 sequence by U+FFFD.
std::string utf8_válido(std::string texto) {
    if (utf8::valido(texto)) {
        return texto;
    }
    std::string saída;
    icu::UnicodeString::fromUTF8(icu::StringPiece(texto.data(), static_cast<int32_t>(texto.size())))
        .toUTF8String(saída);
    return saída;
}

}  // namespace

// poppler writes its warnings about damaged files and wrong passwords to
// stderr unless a callback takes them; a null callback is not allowed.
void silenciar_poppler() {
    static const bool silenciado = [] {
        poppler::set_debug_error_function(descartar_mensagem, nullptr);
        return true;
    }();
    (void)silenciado;
}

std::string texto_do_documento(std::vector<char> bytes, const Progresso& progresso,
                               std::size_t máximo_texto) {
    return ler_documento(std::move(bytes), progresso, máximo_texto, nullptr).texto;
}

TextoLido ler_documento(std::vector<char> bytes, const Progresso& progresso,
                        std::size_t máximo_texto, const LeituraImagens* imagens) {
    const Documento documento(std::move(bytes));
    TextoLido lido;
    const int total = documento.páginas();
    if (progresso) {
        progresso(0, total);
    }
    for (int i = 0; i < total; ++i) {
        std::string página = documento.texto_página(i);
        if (imagens && unicode::legibilidade(página) != unicode::Legibilidade::legível) {
            std::string da_imagem = documento.texto_da_imagem(i, *imagens);
            if (!da_imagem.empty()) {
                lido.texto_imagens += da_imagem;
                ++lido.imagens;
            }
        }
        lido.texto += página;
        if (lido.texto.size() + lido.texto_imagens.size() > máximo_texto) {
            throw ErroExtracao("texto grande demais para um extrato");
        }
        if (progresso) {
            progresso(i + 1, total);
        }
    }
    lido.texto = unicode::nfc(utf8_válido(std::move(lido.texto)));
    lido.texto_imagens = unicode::nfc(utf8_válido(std::move(lido.texto_imagens)));
    return lido;
}

}  // namespace saldora::processo::pdf
