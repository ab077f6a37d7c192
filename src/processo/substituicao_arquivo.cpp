// Provisional file beside the target, created exclusively and renamed over it.
#include "processo/substituicao_arquivo.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>

#include "processo/planilha.hpp"

namespace saldora::processo {

namespace {

[[noreturn]] void falha_sistema(int erro) { throw ErroPlanilha(std::strerror(erro)); }

// Twelve random letters and digits: ".conciliação.xlsx.Ab3dE9xYz01Q".
std::string sufixo_aleatorio() {
    static constexpr char letras[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device fonte;
    std::uniform_int_distribution<std::size_t> escolha(0, sizeof letras - 2);
    std::string sufixo(12, ' ');
    for (char& c : sufixo) {
        c = letras[escolha(fonte)];
    }
    return sufixo;
}

}  // namespace

SubstituicaoArquivo::SubstituicaoArquivo(std::filesystem::path destino)
    : destino_(std::move(destino)) {
    std::filesystem::path provisorio = destino_;
    std::string nome(1, '.');
    nome += destino_.filename().string();
    nome += '.';
    nome += sufixo_aleatorio();
    provisorio.replace_filename(nome);
    provisorio_ = provisorio.string();
}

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
