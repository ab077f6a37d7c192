// Creating the provisional file and renaming it over the target, on Windows:
// wide paths, and MoveFileExW, which replaces an existing target where
// std::rename fails. Windows has no POSIX modes to carry over.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/caminho_utf8.hpp"
#include "processo/planilha.hpp"
#include "processo/substituicao_arquivo.hpp"

namespace saldora::processo {

namespace {

[[noreturn]] void falha_sistema(int erro) { throw ErroPlanilha(std::strerror(erro)); }

// The C library's code for a failed MoveFileExW, for the same texts as POSIX.
int errno_de(DWORD erro) {
    switch (erro) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

}  // namespace

SubstituicaoArquivo::~SubstituicaoArquivo() {
    if (criado_) {
        _wunlink(caminho_utf8(provisorio_).c_str());
    }
}

void SubstituicaoArquivo::criar() {
    const int fd =
        _wopen(caminho_utf8(provisorio_).c_str(),
               _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        falha_sistema(errno);
    }
    criado_ = true;
    _close(fd);
}

void SubstituicaoArquivo::concluir() {
    std::error_code erro;
    if (std::filesystem::is_directory(destino_, erro)) {
        falha_sistema(EISDIR);
    }
    if (!MoveFileExW(caminho_utf8(provisorio_).c_str(), destino_.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        falha_sistema(errno_de(GetLastError()));
    }
    criado_ = false;
}

}  // namespace saldora::processo
