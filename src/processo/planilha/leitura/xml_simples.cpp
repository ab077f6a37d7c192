// The strict XML reader of workbook parts.
#include "processo/planilha/leitura/xml_simples.hpp"

#include <charconv>
#include <cstdint>

#include "common/texto/texto_utf8.hpp"

namespace saldora::processo::xml {

namespace {

// Deeper than any part of a workbook nests.
constexpr std::size_t profundidade_maxima = 64;

[[noreturn]] void malformado(const char* o_que) { throw ErroXml(o_que); }

bool é_espaço(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Defined by exclusion: bytes of accented UTF-8 letters pass, and so does the colon, which keeps a
// prefix within the name.
bool é_de_nome(char c) {
    return c != '\0' && !é_espaço(c) && c != '<' && c != '>' && c != '/' && c != '=' && c != '"' &&
           c != '\'' && c != '&';
}

// "x:row" gives "row"; a name without a colon comes back whole.
std::string_view local(std::string_view nome) {
    const std::size_t dois_pontos = nome.find(':');
    return dois_pontos == std::string_view::npos ? nome : nome.substr(dois_pontos + 1);
}

// A character XML 1.0 allows in a document.
bool permitido(std::uint32_t c) {
    // The gaps leave out NUL, the surrogates 0xD800 to 0xDFFF, and 0xFFFE and 0xFFFF. This guards
    // character references, which could otherwise bring in what the byte check refuses.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Expects a code point that passed permitido, so four bytes are enough. For example, 0xE9 takes
// the two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void acrescenta_utf8(std::string& saída, std::uint32_t c) {
    if (c < 0x80) {
        saída += static_cast<char>(c);
    } else if (c < 0x800) {
        saída += static_cast<char>(0xC0 | (c >> 6));
        saída += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        saída += static_cast<char>(0xE0 | (c >> 12));
        saída += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        saída += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        saída += static_cast<char>(0xF0 | (c >> 18));
        saída += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        saída += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        saída += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Control characters other than tab and line ends are refused in the
// document's own bytes (the UTF-8 check has already been made).
void confere_bytes(std::string_view doc) {
    for (const char c : doc) {
        // Where char is signed, the bytes of accented letters are negative and would compare below
        // 0x20 without this cast.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') {
            malformado("caractere de controle");
        }
    }
}

}  // namespace

// The reader keeps views into the document, for the open elements and attribute names too, so the
// document's bytes must outlive it.
Leitor::Leitor(std::string_view documento) : doc_(documento) {
    if (!saldora::utf8::valido(documento)) {
        malformado("não é UTF-8");
    }
    confere_bytes(documento);
    // A byte order mark left in place would be read as text outside the root and refused.
    if (doc_.starts_with("\xEF\xBB\xBF")) {
        pos_ = 3;
    }
}

// Attributes are stored under their full names, so "a:id" and "id" can both be present; the first
// in document order answers. They stay available through text events, until the next tag is
// parsed.
std::optional<std::string> Leitor::atributo(std::string_view nome) const {
    for (const auto& [chave, valor] : atributos_) {
        if (local(chave) == nome) {
            return valor;
        }
    }
    return std::nullopt;
}

// Serves both text and attribute values. It makes a single pass and does not rescan its output:
// "&amp;lt;" becomes "&lt;", not "<".
std::string Leitor::valor_com_entidades(std::string_view bruto) const {
    std::string saída;
    saída.reserve(bruto.size());
    for (std::size_t i = 0; i < bruto.size(); ++i) {
        if (bruto[i] == '<') {
            malformado("'<' solto");
        }
        if (bruto[i] != '&') {
            saída += bruto[i];
            continue;
        }
        const std::size_t fim = bruto.find(';', i);
        // Keeps a lone '&' from pairing with a distant ';'. The longest ordinary reference,
        // "&#x10FFFF;", has its ';' 9 bytes after the '&', well within 12.
        if (fim == std::string_view::npos || fim - i > 12) {
            malformado("entidade sem fim");
        }
        const std::string_view entidade = bruto.substr(i + 1, fim - i - 1);
        if (entidade == "lt") {
            saída += '<';
        } else if (entidade == "gt") {
            saída += '>';
        } else if (entidade == "amp") {
            saída += '&';
        } else if (entidade == "quot") {
            saída += '"';
        } else if (entidade == "apos") {
            saída += '\'';
        } else if (entidade.size() > 1 && entidade[0] == '#') {
            const bool hexa = entidade[1] == 'x';
            const std::string_view dígitos = entidade.substr(hexa ? 2 : 1);
            std::uint32_t c = 0;
            const auto [p, erro] =
                std::from_chars(dígitos.data(), dígitos.data() + dígitos.size(), c, hexa ? 16 : 10);
            // from_chars stops at the first character that is not a digit, so "12a" would pass as
            // 12 without the end check. A number too large for 32 bits is reported in erro.
            if (dígitos.empty() || erro != std::errc() || p != dígitos.data() + dígitos.size() ||
                !permitido(c)) {
                malformado("referência de caractere inválida");
            }
            acrescenta_utf8(saída, c);
        } else {
            malformado("entidade desconhecida");
        }
        // The loop's own increment then steps past the ';'.
        i = fim;
    }
    return saída;
}

void Leitor::saltar(std::size_t início, std::string_view fim, const char* sem_fim) {
    // Starting after the opening keeps the two delimiters from overlapping: in "<!-->" the "-->"
    // at offset 2 does not close the comment, because the search starts at offset 4.
    const std::size_t achado = doc_.find(fim, pos_ + início);
    if (achado == std::string_view::npos) {
        malformado(sem_fim);
    }
    pos_ = achado + fim.size();
}

Leitor::Evento Leitor::proximo() {
    // Second half of a self-closing tag. The element stayed on the stack after its `abre`, so
    // profundidade() counted it there as for an ordinary element.
    if (fechar_em_seguida_) {
        fechar_em_seguida_ = false;
        nome_ = local(abertos_.back());
        abertos_.pop_back();
        return Evento::fecha;
    }
    while (pos_ < doc_.size()) {
        if (doc_[pos_] != '<') {
            ler_texto();
            // Outside the root, white space such as the line break after the XML declaration is
            // passed over without an event.
            if (abertos_.empty()) {
                for (const char c : texto_) {
                    if (!é_espaço(c)) {
                        malformado("texto fora da raiz");
                    }
                }
                continue;
            }
            return Evento::texto;
        }
        const std::string_view resto = doc_.substr(pos_);
        if (resto.starts_with("<?")) {
            saltar(2, "?>", "instrução sem fim");
            continue;
        }
        if (resto.starts_with("<!--")) {
            saltar(4, "-->", "comentário sem fim");
            continue;
        }
        // Comments and CDATA must be tested before the general "<!" below, which refuses whatever
        // else begins that way.
        if (resto.starts_with("<![CDATA[")) {
            if (abertos_.empty()) {
                malformado("CDATA fora da raiz");
            }
            const std::size_t fim = doc_.find("]]>", pos_ + 9);
            if (fim == std::string_view::npos) {
                malformado("CDATA sem fim");
            }
            // CDATA is taken as it stands, so "&amp;" keeps its five characters. It is an event of
            // its own: an element's text can arrive in several pieces, which the caller has to
            // join.
            texto_.assign(doc_.substr(pos_ + 9, fim - pos_ - 9));
            pos_ = fim + 3;
            return Evento::texto;
        }
        if (resto.starts_with("<!")) {
            malformado("declaração de tipo de documento");
        }
        return ler_marca();
    }
    // An empty document fails here too, as no root was seen. After a good end, further calls give
    // `fim` again.
    if (!abertos_.empty() || !raiz_vista_) {
        malformado("documento incompleto");
    }
    return Evento::fim;
}

void Leitor::ler_texto() {
    const std::size_t fim = doc_.find('<', pos_);
    const std::size_t até = fim == std::string_view::npos ? doc_.size() : fim;
    const std::string_view bruto = doc_.substr(pos_, até - pos_);
    // Checked on the raw bytes, so the escaped form "]]&gt;" is accepted.
    if (bruto.find("]]>") != std::string_view::npos) {
        malformado("']]>' no texto");
    }
    texto_ = valor_com_entidades(bruto);
    pos_ = até;
}

Leitor::Evento Leitor::ler_marca() {
    ++pos_;  // '<'
    const bool fecha = pos_ < doc_.size() && doc_[pos_] == '/';
    if (fecha) {
        ++pos_;
    }
    const std::size_t início = pos_;
    while (pos_ < doc_.size() && é_de_nome(doc_[pos_])) {
        ++pos_;
    }
    const std::string_view nome = doc_.substr(início, pos_ - início);
    if (nome.empty()) {
        malformado("marca sem nome");
    }
    // Cleared for closing tags as well: text and attributes the caller needs must be taken before
    // asking for the next event.
    atributos_.clear();
    texto_.clear();
    if (fecha) {
        while (pos_ < doc_.size() && é_espaço(doc_[pos_])) {
            ++pos_;
        }
        // Full names are compared, so "<a:x>" is not closed by "</b:x>", although nome() would
        // give "x" for both.
        if (pos_ >= doc_.size() || doc_[pos_] != '>' || abertos_.empty() ||
            abertos_.back() != nome) {
            malformado("marca de fim fora de ordem");
        }
        ++pos_;
        abertos_.pop_back();
        nome_ = local(nome);
        return Evento::fecha;
    }
    if (abertos_.empty() && raiz_vista_) {
        malformado("segunda raiz");
    }
    for (;;) {
        // Remembers where the white space should begin: if nothing was skipped and the tag does
        // not end here, as in a="1"b="2", the attribute is refused.
        const std::size_t antes = pos_;
        while (pos_ < doc_.size() && é_espaço(doc_[pos_])) {
            ++pos_;
        }
        if (pos_ >= doc_.size()) {
            malformado("marca sem fim");
        }
        if (doc_[pos_] == '>' || doc_.substr(pos_).starts_with("/>")) {
            break;
        }
        if (pos_ == antes) {
            malformado("atributo sem espaço antes");
        }
        const std::size_t início_chave = pos_;
        while (pos_ < doc_.size() && é_de_nome(doc_[pos_])) {
            ++pos_;
        }
        const std::string_view chave = doc_.substr(início_chave, pos_ - início_chave);
        while (pos_ < doc_.size() && é_espaço(doc_[pos_])) {
            ++pos_;
        }
        if (chave.empty() || pos_ >= doc_.size() || doc_[pos_] != '=') {
            malformado("atributo sem valor");
        }
        ++pos_;
        while (pos_ < doc_.size() && é_espaço(doc_[pos_])) {
            ++pos_;
        }
        if (pos_ >= doc_.size() || (doc_[pos_] != '"' && doc_[pos_] != '\'')) {
            malformado("valor sem aspas");
        }
        const char aspa = doc_[pos_++];
        // The value runs to the same kind of quote that opened it, so the other kind may appear
        // inside.
        const std::size_t fim = doc_.find(aspa, pos_);
        if (fim == std::string_view::npos) {
            malformado("valor sem fim");
        }
        for (const auto& anterior : atributos_) {
            if (anterior.first == chave) {
                malformado("atributo repetido");
            }
        }
        atributos_.emplace_back(chave, valor_com_entidades(doc_.substr(pos_, fim - pos_)));
        pos_ = fim + 1;
    }
    // The loop leaves pos_ on '>' or on the '/' of "/>", so one character decides both the pending
    // close and how far to move.
    fechar_em_seguida_ = doc_[pos_] == '/';
    pos_ += fechar_em_seguida_ ? 2 : 1;
    // Tested before the push: 64 elements may be open at once, and the 65th is refused.
    if (abertos_.size() >= profundidade_maxima) {
        malformado("aninhamento fundo demais");
    }
    abertos_.push_back(nome);
    raiz_vista_ = true;
    nome_ = local(nome);
    return Evento::abre;
}

}  // namespace saldora::processo::xml
