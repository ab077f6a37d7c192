// Scans the settings file, in the lines the INI reader sees, for values it
// would silently change.
#include "banco/configuracao/valores_brutos.hpp"

#include <string_view>

#include "common/texto/texto_utf8.hpp"

namespace saldora::banco {
namespace {

// One logical line as far as it has been read: its key (bytes before the
// first '=' outside double quotes), then its value, each kept only up to the
// limit. Every byte of the line counts, escapes and continued lines included.
class Linha {
public:
    void acrescentar(char c, bool entre_aspas) {
        if (c == '\0') {
            nulo_ = true;
            nulo_na_chave_ = !em_valor_;
        }
        std::string& parte = em_valor_ ? valor_ : chave_;
        if (!em_valor_ && !entre_aspas && c == '=') {
            em_valor_ = true;
        } else if (parte.size() <= tamanho_maximo_valor) {
            parte += c;
        } else {
            longa_ = true;
        }
    }

    bool em_valor() const { return em_valor_; }

    // Whether the line can hold one of the settings: not a section header,
    // not a key that begins with '#'.
    bool de_ajuste() const { return chave_.empty() || (chave_[0] != '#' && chave_[0] != '['); }

    // The key as written, without the blanks before '='.
    std::string chave() const {
        const std::size_t ultimo = chave_.find_last_not_of(" \t");
        return ultimo == std::string::npos ? std::string() : chave_.substr(0, ultimo + 1);
    }

    // True once the rest of the line can no longer make it sound (a
    // comment or a section header is sound whatever it holds).
    bool decidida() const { return nulo_ || longa_; }

    // The defect of the finished line; nothing for a sound line, a line that
    // cannot hold one of the settings (its key begins with '#') or a section
    // header.
    std::optional<ValorRecusado> defeito() const {
        if (chave_.empty() && !em_valor_) {
            return std::nullopt;
        }
        if (!chave_.empty() && (chave_[0] == '#' || chave_[0] == '[')) {
            return std::nullopt;
        }
        std::optional<Defeito> qual;
        if (nulo_na_chave_) {
            qual = Defeito::utf16;
        } else if (nulo_) {
            qual = Defeito::nulo;
        } else if (longa_ || valor_.size() > tamanho_maximo_valor) {
            qual = Defeito::longo_demais;
        } else if (!utf8::valido(chave_) || !utf8::valido(valor_)) {
            qual = Defeito::utf8_invalido;
        }
        if (!qual) {
            return std::nullopt;
        }
        return ValorRecusado{chave(), *qual};
    }

private:
    std::string chave_;
    std::string valor_;
    bool em_valor_ = false;
    bool nulo_ = false;
    bool nulo_na_chave_ = false;
    bool longa_ = false;
};

bool quebra(char c) { return c == '\n' || c == '\r'; }

// The characters the INI reader takes after a backslash.
bool escape_conhecido(char c) {
    return std::string_view("abfnrtv\"'?\\x01234567").find(c) != std::string_view::npos;
}

// The whole UTF-8 character that begins with `c`, its other bytes read from
// `entrada` (as many as its first byte announces, continuation bytes only).
std::string caractere_inteiro(char c, std::istream& entrada) {
    std::string caractere(1, c);
    const auto primeiro = static_cast<unsigned char>(c);
    const int seguintes = primeiro >= 0xF0 ? 3 : primeiro >= 0xE0 ? 2 : primeiro >= 0xC0 ? 1 : 0;
    for (int i = 0; i < seguintes && (entrada.peek() & 0xC0) == 0x80; ++i) {
        caractere += static_cast<char>(entrada.get());
    }
    return caractere;
}

// What the INI reader skips before a line: blanks and empty lines.
bool branco(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

// The lines are the INI reader's: a backslash takes the next byte as it is,
// so that one before a line break continues the line (a "\r\n" or "\n\r"
// pair is one break); a line break inside double quotes belongs to the line;
// a ';' outside them ends it, and the rest of that physical line is a
// comment, as is a line that begins with ';'.
std::optional<ValorRecusado> primeiro_valor_recusado(std::istream& entrada) {
    // A UTF-16 byte-order mark (FF FE or FE FF) opens a file saved as
    // UTF-16 before any line can say so.
    const int primeiro = entrada.peek();
    if (primeiro == 0xFF || primeiro == 0xFE) {
        char marca[2] = {};
        entrada.read(marca, 2);
        const auto a = static_cast<unsigned char>(marca[0]);
        const auto b = static_cast<unsigned char>(marca[1]);
        if (entrada.gcount() == 2 && ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF))) {
            return ValorRecusado{std::string(), Defeito::utf16};
        }
        entrada.clear();
        entrada.seekg(0);
    }
    enum class Estado { antes, linha, escape, depois_do_escape, comentario };
    Estado estado = Estado::antes;
    Linha linha;
    bool entre_aspas = false;
    char escapado = 0;  // the line break a backslash took, if it took one
    std::size_t numero_linha = 1;
    char anterior = 0;
    const auto terminar = [&]() {
        std::optional<ValorRecusado> defeito = linha.defeito();
        linha = Linha();
        entre_aspas = false;
        return defeito;
    };
    char c = 0;
    while (entrada.get(c)) {
        // Physical lines, for the message: "\r\n" is one break.
        if (c == '\n' || (anterior == '\r' && c != '\n')) {
            ++numero_linha;
        }
        anterior = c;
        if (estado == Estado::depois_do_escape) {
            estado = Estado::linha;
            if (quebra(c) && c != escapado) {
                linha.acrescentar(c, entre_aspas);
                continue;
            }
        }
        switch (estado) {
            case Estado::comentario:
                if (quebra(c)) {
                    estado = Estado::antes;
                }
                continue;
            case Estado::antes:
                if (branco(c)) {
                    continue;
                }
                if (c == ';') {
                    estado = Estado::comentario;
                    continue;
                }
                estado = Estado::linha;
                break;
            case Estado::escape:
                if (linha.em_valor() && linha.de_ajuste() && !quebra(c) && !escape_conhecido(c)) {
                    return ValorRecusado{linha.chave(), Defeito::escape_desconhecido, numero_linha,
                                         caractere_inteiro(c, entrada)};
                }
                linha.acrescentar(c, entre_aspas);
                escapado = quebra(c) ? c : 0;
                estado = escapado ? Estado::depois_do_escape : Estado::linha;
                continue;
            case Estado::linha:
            case Estado::depois_do_escape:
                break;
        }
        if (!entre_aspas && (quebra(c) || c == ';')) {
            if (auto defeito = terminar()) {
                return defeito;
            }
            estado = c == ';' ? Estado::comentario : Estado::antes;
            continue;
        }
        linha.acrescentar(c, entre_aspas);
        if (c == '\\') {
            estado = Estado::escape;
        } else if (c == '"') {
            entre_aspas = !entre_aspas;
        }
        // A line far too long is not read to its end.
        if (linha.decidida()) {
            if (auto defeito = linha.defeito()) {
                return defeito;
            }
        }
    }
    return terminar();
}

}  // namespace saldora::banco
