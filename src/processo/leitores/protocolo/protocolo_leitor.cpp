// Writing and checking the reader processes' frames.
#include "processo/leitores/protocolo/protocolo_leitor.hpp"

#include <utility>

#include "common/texto/texto_utf8.hpp"

namespace saldora::processo::leitor {

namespace {

// One kind byte and four length bytes.
constexpr std::size_t cabeçalho = 5;

// Shifting instead of copying memory gives little endian on any host: 258 becomes the bytes 2, 1,
// 0, 0.
void anexar_u32(std::string& saída, std::uint32_t valor) {
    for (int i = 0; i < 4; ++i) {
        saída += static_cast<char>((valor >> (8 * i)) & 0xFFu);
    }
}

// Needs four readable bytes. The cast to unsigned char matters where char is signed: a byte of
// 0x80 would otherwise widen to 0xFFFFFF80 and overwrite the higher bytes.
std::uint32_t ler_u32(const char* bytes) {
    std::uint32_t valor = 0;
    for (int i = 3; i >= 0; --i) {
        valor = (valor << 8) | static_cast<unsigned char>(bytes[i]);
    }
    return valor;
}

}  // namespace

std::string pedido(std::string_view caminho) {
    std::string saída;
    anexar_u32(saída, static_cast<std::uint32_t>(caminho.size()));
    saída += caminho;
    return saída;
}

std::string quadro(char tipo, std::string_view carga) {
    std::string saída(1, tipo);
    anexar_u32(saída, static_cast<std::uint32_t>(carga.size()));
    saída += carga;
    return saída;
}

std::string quadro_aberto(std::uint32_t páginas) {
    std::string carga;
    anexar_u32(carga, páginas);
    return quadro('A', carga);
}

std::string quadro_imagem(std::uint32_t página) {
    std::string carga;
    anexar_u32(carga, página);
    return quadro('I', carga);
}

// Runs as soon as the five header bytes are in, before the payload is waited for, so a refused
// length is never buffered. Page frames stop at total_, text starts only once lidas_ reaches it,
// and 'T' is refused once imagens_ holds text.
bool Recepção::cabeçalho_valido(char tipo, std::uint32_t tamanho) const {
    switch (tipo) {
        case 'A':
            return !aberto_ && tamanho == 4;
        case 'P':
            return aberto_ && lidas_ < total_ && tamanho == 0;
        case 'I':
            return aberto_ && lidas_ < total_ && imagem_ == 0 && tamanho == 4;
        case 'T':
            return aberto_ && lidas_ == total_ && imagens_.empty() && tamanho <= máximo_pedaço;
        case 'O':
            return aberto_ && lidas_ == total_ && imagens_lidas_ > 0 && tamanho <= máximo_pedaço;
        case 'F':
            return aberto_ && lidas_ == total_ && tamanho == 0;
        case 'E':
            return tamanho <= máximo_motivo;
        default:
            return false;
    }
}

void Recepção::tratar(char tipo, std::string_view carga) {
    switch (tipo) {
        case 'A':
            aberto_ = true;
            total_ = ler_u32(carga.data());
            if (total_ > limites_.páginas) {
                estado_ = Estado::inválido;
            }
            break;
        case 'P':
            ++lidas_;
            // A pending 'I' marks this page as read from an image; zeroing it lets the next 'I'
            // pass the header check.
            if (imagem_ != 0) {
                ++imagens_lidas_;
                imagem_ = 0;
            }
            break;
        case 'I':
            imagem_ = ler_u32(carga.data());
            // With two pages read, only page 3 is accepted. A zero never passes, so 0 stays free
            // to mean that no image is being read.
            if (imagem_ != lidas_ + 1) {
                estado_ = Estado::inválido;
            }
            break;
        case 'T':
        case 'O':
            // Both texts share one limit, and their sum never exceeds it, so the subtraction
            // cannot wrap. With a limit of 100 and 60 plus 30 held, a piece of 10 fits and one of
            // 11 ends the answer.
            if (carga.size() > limites_.texto - texto_.size() - imagens_.size()) {
                estado_ = Estado::grande_demais;
                texto_.clear();
                imagens_.clear();
            } else {
                (tipo == 'T' ? texto_ : imagens_) += carga;
            }
            break;
        case 'F':
            texto_valido_ = utf8::TextoValido::validar(std::move(texto_));
            texto_.clear();
            // Without image text, imagens_valido_ stays unset, which is how tomar_texto_imagens()
            // reports none.
            if (const bool com_imagens = !imagens_.empty(); com_imagens) {
                imagens_valido_ = utf8::TextoValido::validar(std::move(imagens_));
                imagens_.clear();
                estado_ = texto_valido_ && imagens_valido_ ? Estado::pronto : Estado::inválido;
            } else {
                estado_ = texto_valido_ ? Estado::pronto : Estado::inválido;
            }
            break;
        case 'E':
            motivo_.assign(carga);
            estado_ = utf8::valido(motivo_) ? Estado::falhou : Estado::inválido;
            break;
        default:
            estado_ = Estado::inválido;
    }
}

Recepção::Estado Recepção::receber(std::string_view bytes) {
    // Comes before the state check, so an empty piece after the last frame does no harm.
    if (bytes.empty()) {
        return estado_;
    }
    if (estado_ != Estado::lendo) {
        estado_ = Estado::inválido;
        return estado_;
    }
    pendente_ += bytes;
    std::size_t pos = 0;
    while (estado_ == Estado::lendo && pendente_.size() - pos >= cabeçalho) {
        const char tipo = pendente_[pos];
        const std::uint32_t tamanho = ler_u32(pendente_.data() + pos + 1);
        if (!cabeçalho_valido(tipo, tamanho)) {
            estado_ = Estado::inválido;
            break;
        }
        // The loop condition guarantees a whole header, so this cannot wrap. If a 'T' frame
        // announces 10 bytes and 8 have come, it stays in pendente_ and its header is read again
        // on the next call.
        if (pendente_.size() - pos - cabeçalho < tamanho) {
            break;
        }
        // The payload is a view into pendente_, which therefore must not change until the loop is
        // over.
        tratar(tipo, std::string_view(pendente_).substr(pos + cabeçalho, tamanho));
        pos += cabeçalho + tamanho;
    }
    // After a text too long, the rest of it is simply not wanted; after the
    // answer's last frame, the bytes answer the next request.
    if (estado_ == Estado::grande_demais) {
        pendente_.clear();
        return estado_;
    }
    pendente_.erase(0, pos);
    if (estado_ != Estado::lendo) {
        sobra_ = std::move(pendente_);
        pendente_.clear();
    }
    return estado_;
}

// Everything is replaced, sobra_ included, so tomar_sobra() has to be called first and its bytes
// passed to receber() afterwards.
void Recepção::recomeçar(LimitesRecepção limites) { *this = Recepção(limites); }

}  // namespace saldora::processo::leitor
