// PastaAberta on Windows: the folder's handle, opened without delete sharing,
// so that neither the folder nor one above it can be renamed, moved or
// removed while the run holds it; the chosen path then names that very folder
// to the end of the run, and the reader opens each statement by it (refusing
// links and junctions itself).
#include <windows.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "common/sistema/caminho_largo_windows.hpp"
#include "common/texto/caminho_utf8.hpp"
#include "processo/pdf/pasta_aberta.hpp"

namespace saldora::processo {

ArquivoAberto::~ArquivoAberto() = default;

ArquivoAberto::ArquivoAberto(ArquivoAberto&& outro) noexcept : fd_(std::exchange(outro.fd_, -1)) {}

ArquivoAberto& ArquivoAberto::operator=(ArquivoAberto&& outro) noexcept {
    fd_ = std::exchange(outro.fd_, -1);
    return *this;
}

PastaAberta::PastaAberta(const std::string& caminho) : caminho_(caminho) {
    const HANDLE pasta = ::CreateFileW(windows::largo(caminho).c_str(), FILE_LIST_DIRECTORY,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (pasta == INVALID_HANDLE_VALUE) {
        throw std::system_error(windows::errno_de(::GetLastError()), std::generic_category());
    }
    nativo_ = reinterpret_cast<std::intptr_t>(pasta);
    // A file opened with backup semantics may be a file, not a folder.
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(pasta, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::CloseHandle(pasta);
        throw std::system_error(ENOTDIR, std::generic_category());
    }
}

PastaAberta::~PastaAberta() { ::CloseHandle(reinterpret_cast<HANDLE>(nativo_)); }

std::vector<EntradaPasta> PastaAberta::listar() const {
    std::vector<EntradaPasta> entradas;
    for (const std::filesystem::directory_entry& entrada :
         std::filesystem::directory_iterator(caminho_utf8(caminho_))) {
        std::error_code erro;
        entradas.push_back({texto_utf8(entrada.path().filename()), entrada.is_regular_file(erro)});
    }
    return entradas;
}

AberturaArquivo PastaAberta::abrir(const std::string& /*nome*/) const { return {}; }

std::string PastaAberta::caminho_de(const std::string& nome) const {
    return texto_utf8(caminho_utf8(caminho_) / caminho_utf8(nome));
}

std::string PastaAberta::acesso() const { return caminho_; }

}  // namespace saldora::processo
