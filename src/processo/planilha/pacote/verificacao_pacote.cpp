// Read-back check of a workbook package.
#include "processo/planilha/pacote/verificacao_pacote.hpp"

#include <string_view>

#include "processo/planilha/erro/erro_planilha.hpp"
#include "processo/planilha/pacote/partes_zip.hpp"

namespace saldora::processo {

namespace {

// Both failures found by verifica_pacote end here, so an unreadable package and a truncated part
// give the same message.
[[noreturn]] void incompleto() {
    throw ErroPlanilha(
        "A planilha gravada ficou incompleta (falta de espaço em disco ou na pasta "
        "temporária?).");
}

// The size test comes first because the unsigned subtraction would wrap when `fim` is the longer
// text.
bool termina_com(std::string_view texto, std::string_view fim) {
    return texto.size() >= fim.size() && texto.substr(texto.size() - fim.size()) == fim;
}

// True when the XML text ends with the end tag of its root element (or the
// root closes itself), which a part cut short never does.
bool xml_completo(std::string_view xml) {
    // Steps past each `<?` or `<!` to the first other '<', taken as the root's start tag.
    std::size_t início = 0;
    while ((início = xml.find('<', início)) != std::string_view::npos && início + 1 < xml.size() &&
           (xml[início + 1] == '?' || xml[início + 1] == '!')) {
        ++início;
    }
    if (início == std::string_view::npos || início + 1 >= xml.size()) {
        return false;
    }
    // In `<a x="1">` the name stops at the space, giving "a"; with no delimiter the text was cut
    // inside the name.
    const std::size_t fim_nome = xml.find_first_of(" \t\r\n/>", início + 1);
    if (fim_nome == std::string_view::npos) {
        return false;
    }
    const std::string_view raiz = xml.substr(início + 1, fim_nome - início - 1);
    const std::size_t ultimo = xml.find_last_not_of(" \t\r\n");
    if (raiz.empty() || ultimo == std::string_view::npos) {
        return false;
    }
    xml = xml.substr(0, ultimo + 1);
    // Without a '>' this is npos, and npos + 1 wraps to 0, which never equals the non-empty size,
    // so `xml[fim_marca - 1]` is not evaluated.
    const std::size_t fim_marca = xml.find('>', início);
    const bool raiz_fecha_a_si = fim_marca + 1 == xml.size() && xml[fim_marca - 1] == '/';
    return raiz_fecha_a_si || termina_com(xml, "</" + std::string(raiz) + ">");
}

}  // namespace

void verifica_pacote(const std::string& caminho) {
    // Parts with other extensions get no end-tag test.
    const bool lido = ler_partes_zip(caminho, [](std::string_view parte, const std::string& xml) {
        if ((termina_com(parte, ".xml") || termina_com(parte, ".rels")) && !xml_completo(xml)) {
            incompleto();
        }
    });
    if (!lido) {
        incompleto();
    }
}

}  // namespace saldora::processo
