// Read-back check of a workbook package with minizip.
#include "processo/planilha/verificacao_pacote.hpp"

#include <unzip.h>

#include <memory>
#include <string_view>
#include <type_traits>

#include "processo/planilha/planilha.hpp"

namespace saldora::processo {

namespace {

// Reads a written ZIP package back from disk and throws ErroPlanilha when it is not whole.
// verifica_pacote walks the entries in order, reads each to its end and closes it; a part named
// .xml or .rels must also pass xml_completo. The failures found leave through incompleto, and the
// Zip owner then closes the handle.
struct FecharZip {
    void operator()(unzFile zip) const { unzClose(zip); }
};
using Zip = std::unique_ptr<std::remove_pointer_t<unzFile>, FecharZip>;

[[noreturn]] void incompleto() {
    throw ErroPlanilha(
        "A planilha gravada ficou incompleta (falta de espaço em disco ou na pasta "
        "temporária?).");
}

// The size test comes first: for a texto shorter than fim the subtraction would wrap and substr
// would throw.
bool termina_com(std::string_view texto, std::string_view fim) {
    return texto.size() >= fim.size() && texto.substr(texto.size() - fim.size()) == fim;
}

// True when the XML text ends with the end tag of its root element (or the
// root closes itself), which a part cut short never does.
bool xml_completo(std::string_view xml) {
    std::size_t início = 0;
    // Steps over the marks that open with a question or exclamation mark, such as the XML
    // declaration, to reach the root element.
    while ((início = xml.find('<', início)) != std::string_view::npos && início + 1 < xml.size() &&
           (xml[início + 1] == '?' || xml[início + 1] == '!')) {
        ++início;
    }
    if (início == std::string_view::npos || início + 1 >= xml.size()) {
        return false;
    }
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
    const std::size_t fim_marca = xml.find('>', início);
    // Without a closing bracket fim_marca is npos and the sum wraps to 0, which never equals the
    // size of this non-empty text, so the index after it is not evaluated.
    const bool raiz_fecha_a_si = fim_marca + 1 == xml.size() && xml[fim_marca - 1] == '/';
    return raiz_fecha_a_si || termina_com(xml, "</" + std::string(raiz) + ">");
}

}  // namespace

void verifica_pacote(const std::string& caminho) {
    const Zip zip(unzOpen64(caminho.c_str()));
    if (!zip) {
        incompleto();
    }
    int passo = unzGoToFirstFile(zip.get());
    std::size_t partes = 0;
    std::string conteudo;
    char bloco[16384];
    while (passo == UNZ_OK) {
        char nome[512];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip.get(), &info, nome, sizeof nome, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            unzOpenCurrentFile(zip.get()) != UNZ_OK) {
            incompleto();
        }
        conteudo.clear();
        int lidos = 0;
        // Ends on 0 at the end of the part or on a negative error code; lidos keeps which one for
        // the test after the close.
        while ((lidos = unzReadCurrentFile(zip.get(), bloco, sizeof bloco)) > 0) {
            conteudo.append(bloco, static_cast<std::size_t>(lidos));
        }
        // Closing the part compares its checksum with the data read.
        const int fechamento = unzCloseCurrentFile(zip.get());
        const std::string_view parte(nome);
        const bool xml = termina_com(parte, ".xml") || termina_com(parte, ".rels");
        if (lidos < 0 || fechamento != UNZ_OK || (xml && !xml_completo(conteudo))) {
            incompleto();
        }
        ++partes;
        passo = unzGoToNextFile(zip.get());
    }
    // Another code than end of list means the walk broke off early; a package without parts is
    // refused too.
    if (passo != UNZ_END_OF_LIST_OF_FILE || partes == 0) {
        incompleto();
    }
}

}  // namespace saldora::processo
