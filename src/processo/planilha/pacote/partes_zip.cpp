// Reading the parts of a ZIP package with minizip, from a file or from
// memory (through minizip's file functions over a buffer).
#include "processo/planilha/pacote/partes_zip.hpp"

#include <unzip.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

namespace saldora::processo {

namespace {

struct FecharZip {
    void operator()(unzFile zip) const { unzClose(zip); }
};
using Zip = std::unique_ptr<std::remove_pointer_t<unzFile>, FecharZip>;

// The current part's content, read only while the whole package stays within
// `resta` inflated bytes; false when it cannot be read whole, goes beyond
// that, its checksum (compared when the part is closed) is wrong, or a stop
// is requested on `parada`.
bool ler_parte(unzFile zip, std::string& conteúdo, std::size_t& resta,
               const std::stop_token& parada) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        return false;
    }
    conteúdo.clear();
    char bloco[16384];
    int lidos = 0;
    while ((lidos = unzReadCurrentFile(zip, bloco, sizeof bloco)) > 0) {
        const auto n = static_cast<std::size_t>(lidos);
        if (n > resta || parada.stop_requested()) {
            unzCloseCurrentFile(zip);
            return false;
        }
        resta -= n;
        conteúdo.append(bloco, n);
    }
    const int fechamento = unzCloseCurrentFile(zip);
    return lidos == 0 && fechamento == UNZ_OK;
}

bool ler_todas(unzFile zip, const ParteZip& parte, const std::stop_token& parada) {
    unz_global_info64 global{};
    if (zip == nullptr || unzGetGlobalInfo64(zip, &global) != UNZ_OK || global.number_entry == 0 ||
        global.number_entry > limite_partes_zip) {
        return false;
    }
    int passo = unzGoToFirstFile(zip);
    std::size_t partes = 0;
    std::size_t resta = limite_total_zip;
    std::string conteúdo;
    while (passo == UNZ_OK) {
        char nome[512];
        unz_file_info64 info{};
        // The count in the directory's end record can lie; the entries walked
        // are counted too.
        if (++partes > limite_partes_zip ||
            unzGetCurrentFileInfo64(zip, &info, nome, sizeof nome, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            info.uncompressed_size > resta || !ler_parte(zip, conteúdo, resta, parada)) {
            return false;
        }
        parte(nome, conteúdo);
        passo = unzGoToNextFile(zip);
    }
    return passo == UNZ_END_OF_LIST_OF_FILE;
}

// A package in memory as minizip's "file".
struct Memoria {
    const std::vector<char>* bytes;
    ZPOS64_T posição = 0;
};

voidpf abrir_memoria(voidpf opaco, const void* /*nome*/, int /*modo*/) { return opaco; }

uLong ler_memoria(voidpf /*opaco*/, voidpf arquivo, void* destino, uLong tamanho) {
    auto* m = static_cast<Memoria*>(arquivo);
    const ZPOS64_T resta = m->bytes->size() - std::min<ZPOS64_T>(m->posição, m->bytes->size());
    const auto n = static_cast<uLong>(std::min<ZPOS64_T>(tamanho, resta));
    if (n > 0) {
        std::memcpy(destino, m->bytes->data() + m->posição, n);
    }
    m->posição += n;
    return n;
}

uLong escrever_memoria(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T posição_memoria(voidpf /*opaco*/, voidpf arquivo) {
    return static_cast<Memoria*>(arquivo)->posição;
}

long mover_memoria(voidpf /*opaco*/, voidpf arquivo, ZPOS64_T deslocamento, int origem) {
    auto* m = static_cast<Memoria*>(arquivo);
    const ZPOS64_T tamanho = m->bytes->size();
    ZPOS64_T base = 0;
    switch (origem) {
        case ZLIB_FILEFUNC_SEEK_SET:
            base = 0;
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            base = m->posição;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            base = tamanho;
            break;
        default:
            return -1;
    }
    if (deslocamento > tamanho || base > tamanho - deslocamento) {
        return -1;
    }
    m->posição = base + deslocamento;
    return 0;
}

int fechar_memoria(voidpf, voidpf) { return 0; }
int erro_memoria(voidpf, voidpf) { return 0; }

}  // namespace

bool ler_partes_zip(const std::string& caminho, const ParteZip& parte,
                    const std::stop_token& parada) {
    const Zip zip(unzOpen64(caminho.c_str()));
    return ler_todas(zip.get(), parte, parada);
}

bool ler_partes_zip(const std::vector<char>& bytes, const ParteZip& parte,
                    const std::stop_token& parada) {
    Memoria memoria{&bytes};
    zlib_filefunc64_def funções{};
    funções.zopen64_file = abrir_memoria;
    funções.zread_file = ler_memoria;
    funções.zwrite_file = escrever_memoria;
    funções.ztell64_file = posição_memoria;
    funções.zseek64_file = mover_memoria;
    funções.zclose_file = fechar_memoria;
    funções.zerror_file = erro_memoria;
    funções.opaque = &memoria;
    const Zip zip(unzOpen2_64("", &funções));
    return ler_todas(zip.get(), parte, parada);
}

}  // namespace saldora::processo
