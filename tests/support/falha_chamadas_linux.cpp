// A library for LD_PRELOAD that makes one system call fail with EIO on the
// files of one name, as a failing disk or network file system would:
//
//   SALDORA_FALHA=CHAMADA:NOME   CHAMADA is fsync, close, rename or write
//
// A call fails when its file's last path component is NOME: for fsync, close
// and write the file open as the descriptor (close only for descriptors open
// for writing, and it closes the descriptor as Linux does), for rename either
// name. "write" covers fwrite as well, since the C library's buffered writes
// reach the system without passing through write(). Everything else goes to
// the next definition (the C library, or a sanitizer's interceptor).
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

struct Falha {
    std::string chamada;
    std::string nome;
};

const Falha& falha() {
    static const Falha f = [] {
        Falha lida;
        const char* valor = std::getenv("SALDORA_FALHA");
        const std::string_view texto = valor != nullptr ? valor : "";
        const std::size_t dois_pontos = texto.find(':');
        if (dois_pontos != std::string_view::npos) {
            lida.chamada = texto.substr(0, dois_pontos);
            lida.nome = texto.substr(dois_pontos + 1);
        }
        return lida;
    }();
    return f;
}

bool nome_escolhido(std::string_view caminho) {
    const std::size_t barra = caminho.rfind('/');
    return caminho.substr(barra == std::string_view::npos ? 0 : barra + 1) == falha().nome;
}

bool escolhido(std::string_view chamada, const char* caminho) {
    return chamada == falha().chamada && caminho != nullptr && nome_escolhido(caminho);
}

// Whether `fd` is a file of the chosen name, as /proc tells its path.
bool escolhido(std::string_view chamada, int fd) {
    if (chamada != falha().chamada || fd < 0) {
        return false;
    }
    char caminho[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), caminho, sizeof caminho);
    return n > 0 && static_cast<std::size_t>(n) < sizeof caminho &&
           nome_escolhido(std::string_view(caminho, static_cast<std::size_t>(n)));
}

// The next definition of `nome` (after this library), of the type of the
// function given.
template <typename F>
F* seguinte(F*, const char* nome) {
    return reinterpret_cast<F*>(::dlsym(RTLD_NEXT, nome));
}

// Whether SALDORA_MATAR names `chamada` at `quando`.
bool matar_em(std::string_view quando, std::string_view chamada) {
    const char* valor = std::getenv("SALDORA_MATAR");
    return valor != nullptr &&
           std::string_view(valor) == std::string(quando) + ":" + std::string(chamada);
}

// Runs `chamada` between the kills SALDORA_MATAR asks for around it.
template <typename F>
int entre_mortes(std::string_view nome, F chamada) {
    if (matar_em("antes", nome)) {
        ::kill(::getpid(), SIGKILL);
    }
    const int resultado = chamada();
    if (matar_em("depois", nome)) {
        ::kill(::getpid(), SIGKILL);
    }
    return resultado;
}

template <typename R>
R falhar(R resultado) {
    errno = EIO;
    return resultado;
}

}  // namespace

extern "C" {

int fsync(int fd) {
    static auto* proxima = seguinte(&fsync, "fsync");
    return escolhido("fsync", fd) ? falhar(-1) : proxima(fd);
}

int fdatasync(int fd) {
    static auto* proxima = seguinte(&fdatasync, "fdatasync");
    return escolhido("fsync", fd) ? falhar(-1) : proxima(fd);
}

int close(int fd) {
    static auto* proxima = seguinte(&close, "close");
    const int modo = ::fcntl(fd, F_GETFL);
    const bool falha_aqui = modo >= 0 && (modo & O_ACCMODE) != O_RDONLY && escolhido("close", fd);
    const int resultado = proxima(fd);
    return falha_aqui ? falhar(-1) : resultado;
}

ssize_t write(int fd, const void* dados, size_t n) {
    static auto* proxima = seguinte(&write, "write");
    return escolhido("write", fd) ? falhar(ssize_t{-1}) : proxima(fd, dados, n);
}

size_t fwrite(const void* dados, size_t tamanho, size_t n, FILE* arquivo) {
    static auto* proxima = seguinte(&fwrite, "fwrite");
    return escolhido("write", ::fileno(arquivo)) ? falhar(size_t{0})
                                                 : proxima(dados, tamanho, n, arquivo);
}

int rename(const char* de, const char* para) {
    static auto* proxima = seguinte(&rename, "rename");
    return escolhido("rename", de) || escolhido("rename", para) ? falhar(-1) : proxima(de, para);
}

int renameat(int pasta_de, const char* de, int pasta_para, const char* para) {
    static auto* proxima = seguinte(&renameat, "renameat");
    return escolhido("rename", de) || escolhido("rename", para)
               ? falhar(-1)
               : entre_mortes("renameat", [&] { return proxima(pasta_de, de, pasta_para, para); });
}

int linkat(int pasta_de, const char* de, int pasta_para, const char* para, int opcoes) {
    static auto* proxima = seguinte(&linkat, "linkat");
    return entre_mortes("linkat", [&] { return proxima(pasta_de, de, pasta_para, para, opcoes); });
}

int renameat2(int pasta_de, const char* de, int pasta_para, const char* para, unsigned opcoes) {
    static auto* proxima = seguinte(&renameat2, "renameat2");
    return escolhido("rename", de) || escolhido("rename", para)
               ? falhar(-1)
               : proxima(pasta_de, de, pasta_para, para, opcoes);
}

}  // extern "C"
