// A small strict XML reader for the parts of a workbook: elements, their
// attributes and their text, one event at a time. Anything it is not sure of
// (a document type, an unknown entity, a character XML forbids, text that is
// not UTF-8, a tag left open or closed out of turn) ends the reading, so a
// part read through it is read whole or not at all.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace saldora::processo::xml {

class ErroXml : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Leitor {
public:
    enum class Evento { abre, fecha, texto, fim };

    explicit Leitor(std::string_view documento);

    // The next event. A tag that closes itself gives `abre` and then `fecha`.
    // Throws ErroXml.
    Evento proximo();

    // The local name (without a namespace prefix) of the element just opened
    // or closed.
    std::string_view nome() const { return nome_; }
    // How many elements are open, the one just opened included.
    std::size_t profundidade() const { return abertos_.size(); }
    // An attribute of the element just opened, by its local name.
    std::optional<std::string> atributo(std::string_view nome) const;
    // The text just read, entities and character references resolved.
    const std::string& texto() const { return texto_; }

private:
    Evento ler_marca();
    // Moves past the first `fim` after the `início` bytes of the current
    // construct (a comment, an instruction); throws `sem_fim` without one.
    void saltar(std::size_t início, std::string_view fim, const char* sem_fim);
    void ler_texto();
    std::string valor_com_entidades(std::string_view bruto) const;

    std::string_view doc_;
    std::size_t pos_ = 0;
    std::vector<std::string_view> abertos_;
    std::string_view nome_;
    std::vector<std::pair<std::string_view, std::string>> atributos_;
    std::string texto_;
    bool fechar_em_seguida_ = false;
    bool raiz_vista_ = false;
};

}  // namespace saldora::processo::xml
