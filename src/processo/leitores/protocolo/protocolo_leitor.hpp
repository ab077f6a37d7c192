// The bytes between the folder run and its PDF reader processes.
//
// To a reader, one request per PDF: the path's length (4 bytes, little
// endian) and the path in UTF-8; on POSIX its first byte carries the open
// file (SCM_RIGHTS), which the reader reads instead of the path. From a reader, for each request,
// frames of a kind byte, the payload's length (4 bytes, little endian) and the payload:
//   'A'  the document is open; payload: its page count (4 bytes)
//   'P'  one more page read; no payload
//   'I'  the next page is being read as an image; payload: its number, from
//        1 (4 bytes)
//   'T'  a piece of the text (at most 1 MiB)
//   'O'  a piece of the text read from the page images (at most 1 MiB)
//   'F'  the text is complete; no payload
//   'E'  the PDF cannot be read; payload: the reason in UTF-8 (at most 4 KiB)
// in one of the orders  E,  A (I? P){n} T* O* F,  or  A (I? P){0..n} I? E.
// The F or E frame
// ends the answer: what follows it answers the next request. A reader may
// hold more than one request at a time and answers them in order.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/texto/texto_utf8.hpp"

namespace saldora::processo::leitor {

inline constexpr std::size_t máximo_pedaço = std::size_t{1} << 20;
inline constexpr std::size_t máximo_motivo = 4096;
inline constexpr std::size_t máximo_caminho = 65536;
// The most text the program takes of one PDF; the reader stops there too.
inline constexpr std::size_t máximo_texto_pdf = std::size_t{32} << 20;

// A request for the PDF at `caminho`.
std::string pedido(std::string_view caminho);

// The path's length in a request's first four bytes.
inline std::size_t tamanho_do_pedido(const unsigned char* cabeçalho) {
    return cabeçalho[0] | (std::size_t{cabeçalho[1]} << 8) | (std::size_t{cabeçalho[2]} << 16) |
           (std::size_t{cabeçalho[3]} << 24);
}

// One frame of kind `tipo` with `carga` as payload.
std::string quadro(char tipo, std::string_view carga = {});

// The 'A' frame for a document of `páginas` pages.
std::string quadro_aberto(std::uint32_t páginas);

// The 'I' frame for page `página` (from 1).
std::string quadro_imagem(std::uint32_t página);

// What one PDF may bring back: the most text (both texts together), and the most pages its
// opening may announce (what the file's size allows).
struct LimitesRecepção {
    std::size_t texto = máximo_texto_pdf;
    std::uint32_t páginas = UINT32_MAX;
};

// Reads a reader's frames about one PDF as they arrive, in pieces of any
// size, and checks them: kinds, lengths, order, the page count and valid
// UTF-8. This is where a reader's text is checked, once. A text longer than
// the limit is `grande_demais`; an announced page count above it is the
// reader's fault.
class Recepção {
public:
    enum class Estado { lendo, pronto, falhou, inválido, grande_demais };

    explicit Recepção(LimitesRecepção limites = {}) : limites_(limites) {}

    // Takes the next bytes and returns the state after them. Bytes after the
    // answer's last frame are kept for the next PDF (sobra()). Once the
    // state is no longer `lendo`, any further byte makes it `inválido`.
    Estado receber(std::string_view bytes);

    Estado estado() const { return estado_; }
    bool aberto() const { return aberto_; }
    std::uint32_t páginas_lidas() const { return lidas_; }
    // Of the pages read, how many were read as images.
    std::uint32_t imagens_lidas() const { return imagens_lidas_; }
    // The page being read as an image now (from 1); 0 when none is.
    std::uint32_t lendo_imagem() const { return imagem_; }
    // The text, once `pronto`.
    utf8::TextoValido tomar_texto() { return std::move(*texto_valido_); }
    // The text read from the page images, once `pronto`; nothing when no
    // page gave any.
    std::optional<utf8::TextoValido> tomar_texto_imagens() { return std::move(imagens_valido_); }
    // The reader's reason, once `falhou`.
    const std::string& motivo() const { return motivo_; }
    // What came after the answer's last frame: the start of the answer to
    // the reader's next request.
    std::string tomar_sobra() { return std::move(sobra_); }

    // The bytes of text held so far, pieces not yet complete included.
    std::size_t retidos() const {
        return texto_.size() + imagens_.size() + pendente_.size() + sobra_.size();
    }
    // Ready for the reader's next PDF, under `limites`.
    void recomeçar(LimitesRecepção limites = {});

private:
    // Checks a frame's header against the state; false when it cannot come.
    bool cabeçalho_valido(char tipo, std::uint32_t tamanho) const;
    void tratar(char tipo, std::string_view carga);

    LimitesRecepção limites_;
    Estado estado_ = Estado::lendo;
    std::string pendente_;
    bool aberto_ = false;
    std::uint32_t total_ = 0;
    std::uint32_t lidas_ = 0;
    std::uint32_t imagem_ = 0;
    std::uint32_t imagens_lidas_ = 0;
    std::string texto_;
    std::string imagens_;
    std::optional<utf8::TextoValido> texto_valido_;
    std::optional<utf8::TextoValido> imagens_valido_;
    std::string motivo_;
    std::string sobra_;
};

}  // namespace saldora::processo::leitor
