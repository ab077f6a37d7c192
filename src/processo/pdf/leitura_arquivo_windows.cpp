// Windows side of ler_arquivo_regular: the attributes keep folders unopened;
// the handle then decides, as a disk file whose size is known before reading,
// and one that is a symbolic link or a junction is not followed.
#include <windows.h>

#include <utility>

#include "common/sistema/caminho_largo_windows.hpp"
#include "common/sistema/handle_windows.hpp"
#include "processo/pdf/leitura_arquivo.hpp"

namespace saldora::processo {

namespace {

// The file opened for reading. A symbolic link or a junction is opened as
// itself, to be refused; other reparse points (cloud and deduplicated files)
// are opened again as usual, which reads their contents.
struct Abertura {
    Handle arquivo;
    bool link = false;
};

Abertura abrir(const std::wstring& nome) {
    // Others may go on reading, writing or renaming the file meanwhile, as
    // with the C library's own open.
    constexpr DWORD partilha = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    Handle arquivo(::CreateFileW(nome.c_str(), GENERIC_READ, partilha, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    FILE_ATTRIBUTE_TAG_INFO etiqueta{};
    if (!arquivo ||
        !::GetFileInformationByHandleEx(arquivo.get(), FileAttributeTagInfo, &etiqueta,
                                        sizeof etiqueta) ||
        (etiqueta.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return {std::move(arquivo)};
    }
    if (etiqueta.ReparseTag == IO_REPARSE_TAG_SYMLINK ||
        etiqueta.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT) {
        return {Handle(), true};
    }
    return {Handle(::CreateFileW(nome.c_str(), GENERIC_READ, partilha, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr))};
}

}  // namespace

LeituraArquivo ler_arquivo_regular(const std::string& caminho, std::size_t limite) {
    using Falha = LeituraArquivo::Falha;
    const std::wstring nome = windows::largo(caminho);
    const DWORD atributos = ::GetFileAttributesW(nome.c_str());
    if (atributos == INVALID_FILE_ATTRIBUTES) {
        return LeituraArquivo::falhou(Falha::estado, windows::texto_erro(::GetLastError()));
    }
    if ((atributos & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return LeituraArquivo::falhou(Falha::nao_regular);
    }
    Abertura aberto = abrir(nome);
    if (aberto.link) {
        return LeituraArquivo::falhou(Falha::link);
    }
    const Handle arquivo = std::move(aberto.arquivo);
    if (!arquivo) {
        return LeituraArquivo::falhou(Falha::abertura);
    }
    LARGE_INTEGER tamanho{};
    if (::GetFileType(arquivo.get()) != FILE_TYPE_DISK ||
        !::GetFileSizeEx(arquivo.get(), &tamanho)) {
        return LeituraArquivo::falhou(Falha::nao_regular);
    }
    if (tamanho.QuadPart < 0) {
        return LeituraArquivo::falhou(Falha::grande_demais);
    }
    return ler_ate_o_tamanho(
        static_cast<unsigned long long>(tamanho.QuadPart), limite,
        [&](char* destino, std::size_t quantos, unsigned long long) {
            // ReadFile takes at most a DWORD's worth at a time.
            const DWORD pedido = quantos > 0x40000000 ? 0x40000000 : static_cast<DWORD>(quantos);
            DWORD n = 0;
            if (!::ReadFile(arquivo.get(), destino, pedido, &n, nullptr)) {
                return -1LL;
            }
            return static_cast<long long>(n);
        });
}

}  // namespace saldora::processo
