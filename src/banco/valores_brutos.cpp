// Scans the settings file line by line for values the INI reader would
// silently change.
#include "banco/valores_brutos.hpp"

#include "common/texto_utf8.hpp"

namespace saldora::banco {
namespace {

// One line as far as it has been read: its key (bytes before the first '='),
// then its value, each kept only up to the limit.
class Linha {
public:
    void acrescentar(char c) {
        if (c == '\0') {
            nulo_ = true;
            nulo_na_chave_ = !em_valor_;
        }
        std::string& parte = em_valor_ ? valor_ : chave_;
        if (!em_valor_ && c == '=') {
            em_valor_ = true;
        } else if (parte.size() <= tamanho_maximo_valor) {
            parte += c;
        } else {
            longa_ = true;
        }
    }

    // True once the rest of the line can no longer make it sound (a
    // comment or a section header is sound whatever it holds).
    bool decidida() const { return nulo_ || longa_; }

    // The defect of the finished line; nothing for a sound line, a comment
    // or a section header.
    std::optional<ValorRecusado> defeito() const {
        const std::size_t primeiro = chave_.find_first_not_of(" \t");
        if (primeiro == std::string::npos && !em_valor_) {
            return std::nullopt;
        }
        if (primeiro != std::string::npos &&
            (chave_[primeiro] == ';' || chave_[primeiro] == '#' || chave_[primeiro] == '[')) {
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
        const std::size_t ultimo = chave_.find_last_not_of(" \t");
        const std::string chave = primeiro == std::string::npos
                                      ? std::string()
                                      : chave_.substr(primeiro, ultimo - primeiro + 1);
        return ValorRecusado{chave, *qual};
    }

private:
    std::string chave_;
    std::string valor_;
    bool em_valor_ = false;
    bool nulo_ = false;
    bool nulo_na_chave_ = false;
    bool longa_ = false;
};

}  // namespace

std::optional<ValorRecusado> primeiro_valor_recusado(std::istream& entrada) {
    Linha linha;
    char c = 0;
    while (entrada.get(c)) {
        if (c == '\n' || c == '\r') {
            if (auto defeito = linha.defeito()) {
                return defeito;
            }
            linha = Linha();
        } else {
            linha.acrescentar(c);
            // A line far too long is not read to its end.
            if (linha.decidida()) {
                if (auto defeito = linha.defeito()) {
                    return defeito;
                }
            }
        }
    }
    return linha.defeito();
}

}  // namespace saldora::banco
