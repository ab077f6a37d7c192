// Creating the provisional file and renaming it over the target, on POSIX.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "processo/planilha.hpp"
#include "processo/substituicao_arquivo.hpp"

namespace saldora::processo {

namespace {

[[noreturn]] void falha_sistema(int erro) { throw ErroPlanilha(std::strerror(erro)); }

}  // namespace

SubstituicaoArquivo::~SubstituicaoArquivo() {
    if (criado_) {
        ::unlink(provisorio_.c_str());
    }
}

void SubstituicaoArquivo::criar() {
    const int fd = ::open(provisorio_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        falha_sistema(errno);
    }
    criado_ = true;
    ::close(fd);
}

void SubstituicaoArquivo::concluir() {
    struct stat anterior {};
    if (::stat(destino_.c_str(), &anterior) == 0 && S_ISREG(anterior.st_mode)) {
        ::chmod(provisorio_.c_str(), anterior.st_mode & 07777);
    }
    if (std::rename(provisorio_.c_str(), destino_.c_str()) != 0) {
        falha_sistema(errno);
    }
    criado_ = false;
}

}  // namespace saldora::processo
