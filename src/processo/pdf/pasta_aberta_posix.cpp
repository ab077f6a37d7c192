// PastaAberta on POSIX: the folder's descriptor, listed with fdopendir and
// opened in with openat; nothing is looked up by the folder's name again.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/texto/caminho_utf8.hpp"
#include "processo/pdf/pasta_aberta.hpp"

namespace saldora::processo {

namespace {

[[noreturn]] void falhar(int erro) { throw std::system_error(erro, std::generic_category()); }

}  // namespace

ArquivoAberto::~ArquivoAberto() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

ArquivoAberto::ArquivoAberto(ArquivoAberto&& outro) noexcept : fd_(std::exchange(outro.fd_, -1)) {}

ArquivoAberto& ArquivoAberto::operator=(ArquivoAberto&& outro) noexcept {
    if (this != &outro) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(outro.fd_, -1);
    }
    return *this;
}

PastaAberta::PastaAberta(const std::string& caminho) : caminho_(caminho) {
    nativo_ = ::open(caminho.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nativo_ < 0) {
        falhar(errno);
    }
}

PastaAberta::~PastaAberta() { ::close(static_cast<int>(nativo_)); }

std::vector<EntradaPasta> PastaAberta::listar() const {
    const int pasta = static_cast<int>(nativo_);
    // A descriptor of its own, so the listing starts at the first entry.
    const int copia = ::openat(pasta, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copia < 0) {
        falhar(errno);
    }
    DIR* lista = ::fdopendir(copia);
    if (lista == nullptr) {
        const int erro = errno;
        ::close(copia);
        falhar(erro);
    }
    std::vector<EntradaPasta> entradas;
    errno = 0;
    while (const dirent* entrada = ::readdir(lista)) {
        std::string nome = entrada->d_name;
        if (nome != "." && nome != "..") {
            struct stat st {};
            const bool regular = ::fstatat(pasta, nome.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode);
            entradas.push_back({std::move(nome), regular});
        }
        errno = 0;
    }
    const int erro = errno;
    ::closedir(lista);
    if (erro != 0) {
        falhar(erro);
    }
    return entradas;
}

AberturaArquivo PastaAberta::abrir(const std::string& nome) const {
    using Falha = LeituraArquivo::Falha;
    const int pasta = static_cast<int>(nativo_);
    AberturaArquivo aberta;
    // The name is looked at first only to keep devices and pipes unopened
    // (opening one can block or have effects); the descriptor decides.
    struct stat st {};
    if (::fstatat(pasta, nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        aberta.falha = Falha::estado;
        aberta.sistema = std::strerror(errno);
        return aberta;
    }
    if (S_ISLNK(st.st_mode)) {
        aberta.falha = Falha::link;
        return aberta;
    }
    if (!S_ISREG(st.st_mode)) {
        aberta.falha = Falha::nao_regular;
        return aberta;
    }
    // O_NONBLOCK: should the name have become a pipe since, opening it must
    // not wait for a writer.
    ArquivoAberto arquivo(
        ::openat(pasta, nome.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!arquivo) {
        aberta.falha = errno == ELOOP ? Falha::link : Falha::abertura;
        return aberta;
    }
    if (::fstat(arquivo.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        aberta.falha = Falha::nao_regular;
        return aberta;
    }
    aberta.arquivo = std::move(arquivo);
    aberta.tamanho = static_cast<std::uint64_t>(st.st_size);
    aberta.tamanho_conhecido = true;
    return aberta;
}

std::string PastaAberta::caminho_de(const std::string& nome) const {
    return texto_utf8(caminho_utf8(caminho_) / caminho_utf8(nome));
}

std::string PastaAberta::acesso() const { return "/proc/self/fd/" + std::to_string(nativo_); }

}  // namespace saldora::processo
