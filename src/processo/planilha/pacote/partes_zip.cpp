// Reading the parts of a ZIP package with minizip.
#include "processo/planilha/pacote/partes_zip.hpp"

#include <unzip.h>

#include <memory>
#include <type_traits>

namespace saldora::processo {

namespace {

struct FecharZip {
    void operator()(unzFile zip) const { unzClose(zip); }
};
using Zip = std::unique_ptr<std::remove_pointer_t<unzFile>, FecharZip>;

// The current part's content; false when it cannot be read whole or its
// checksum (compared when the part is closed) is wrong.
bool ler_parte(unzFile zip, std::string& conteúdo, const std::stop_token& parada) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        return false;
    }
    conteúdo.clear();
    char bloco[16384];
    int lidos = 0;
    while ((lidos = unzReadCurrentFile(zip, bloco, sizeof bloco)) > 0 &&
           conteúdo.size() <= limite_parte_zip && !parada.stop_requested()) {
        conteúdo.append(bloco, static_cast<std::size_t>(lidos));
    }
    const int fechamento = unzCloseCurrentFile(zip);
    return lidos == 0 && fechamento == UNZ_OK;
}

}  // namespace

bool ler_partes_zip(
    const std::string& caminho,
    const std::function<void(std::string_view nome, const std::string& conteúdo)>& parte,
    const std::stop_token& parada) {
    const Zip zip(unzOpen64(caminho.c_str()));
    if (!zip) {
        return false;
    }
    int passo = unzGoToFirstFile(zip.get());
    std::size_t partes = 0;
    std::string conteúdo;
    while (passo == UNZ_OK) {
        char nome[512];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip.get(), &info, nome, sizeof nome, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            !ler_parte(zip.get(), conteúdo, parada)) {
            return false;
        }
        parte(nome, conteúdo);
        ++partes;
        passo = unzGoToNextFile(zip.get());
    }
    return passo == UNZ_END_OF_LIST_OF_FILE && partes > 0;
}

}  // namespace saldora::processo
