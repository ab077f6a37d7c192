// POSIX side of SubstituicaoArquivo. Only the private folder is made by name;
// every later step goes through descriptors: the writer reaches the folder as
// /proc/self/fd/N, the mode is set and the data flushed on the file's own
// descriptor, and the rename goes from the private folder's descriptor to the
// target folder's. Renaming or replacing entries of the shared folder in the
// meantime redirects none of them.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "processo/descritor_posix.hpp"
#include "processo/planilha.hpp"
#include "processo/substituicao_arquivo.hpp"
#include "processo/substituicao_arquivo_nomes.hpp"

namespace saldora::processo {

namespace {

[[noreturn]] void falha_sistema(int erro) { throw ErroPlanilha(std::strerror(erro)); }

// A folder nobody else can place anything in: ours, and writable by us only.
bool so_nossa(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

bool mesmo_objeto(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the private folder `nome` of `pasta`, emptied of `arquivo`, but only
// while that name still leads to the folder open as `privada`.
void remover_privada(int pasta, const std::string& nome, int privada, const std::string& arquivo) {
    ::unlinkat(privada, arquivo.c_str(), 0);
    struct stat aberta {};
    struct stat pelo_nome {};
    if (::fstat(privada, &aberta) == 0 &&
        ::fstatat(pasta, nome.c_str(), &pelo_nome, AT_SYMLINK_NOFOLLOW) == 0 &&
        mesmo_objeto(aberta, pelo_nome)) {
        ::unlinkat(pasta, nome.c_str(), AT_REMOVEDIR);
    }
}

// The names of the entries of the folder open as `pasta`, "." and ".." aside.
std::vector<std::string> entradas(int pasta) {
    std::vector<std::string> nomes;
    const int copia = ::openat(pasta, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copia < 0) {
        return nomes;
    }
    DIR* lista = ::fdopendir(copia);
    if (lista == nullptr) {
        ::close(copia);
        return nomes;
    }
    while (const dirent* entrada = ::readdir(lista)) {
        const std::string nome = entrada->d_name;
        if (nome != "." && nome != "..") {
            nomes.push_back(nome);
        }
    }
    ::closedir(lista);
    return nomes;
}

// Whether the folder open as `pasta` holds nothing but a file named `arquivo`.
bool so_o_provisorio(int pasta, const std::string& arquivo) {
    for (const std::string& nome : entradas(pasta)) {
        if (nome != arquivo) {
            return false;
        }
    }
    return true;
}

// Removes the private folders left in `pasta` by runs that were killed: ours,
// untouched for an hour (a run going on in the same folder touches its own
// folder when it starts writing), holding nothing but the provisional file.
void remover_sobras(int pasta, const std::string& destino) {
    const std::time_t agora = std::time(nullptr);
    for (const std::string& nome : entradas(pasta)) {
        if (!substituicao::nome_de_privada(nome, destino)) {
            continue;
        }
        Descritor sobra(
            ::openat(pasta, nome.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (!sobra || ::fstat(sobra.get(), &st) != 0 || !so_nossa(st) ||
            agora - st.st_mtime < SubstituicaoArquivo::idade_sobra_segundos ||
            !so_o_provisorio(sobra.get(), destino)) {
            continue;
        }
        remover_privada(pasta, nome, sobra.get(), destino);
    }
}

// Renames `de` to `para` in the folder open as `pasta` unless `para` exists
// (errno EEXIST then). File systems without RENAME_NOREPLACE get a test
// first, which only a concurrent writer of that very name could outrun.
bool mover_sem_substituir(int pasta, const std::string& de, const std::string& para) {
    if (::renameat2(pasta, de.c_str(), pasta, para.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL) {
        return false;
    }
    struct stat st {};
    if (::fstatat(pasta, para.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(pasta, de.c_str(), pasta, para.c_str()) == 0;
}

// Keeps the earlier file `nome` of `pasta` under the name `guarda` gives it.
// The file is opened without following a link and read through its own
// descriptor; the rename moves the entry itself, never through a link.
std::string guardar_anterior(int pasta, const std::string& nome, const GuardaAnterior& guarda) {
    const Descritor anterior(
        ::openat(pasta, nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!anterior || ::fstat(anterior.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return {};
    }
    const std::string base =
        guarda(ArquivoAnterior{"/proc/self/fd/" + std::to_string(anterior.get()), st.st_mtime});
    if (base.empty()) {
        return {};
    }
    for (int n = 1; n <= substituicao::variantes; ++n) {
        const std::string candidato = substituicao::nome_variante(base, n);
        if (mover_sem_substituir(pasta, nome, candidato)) {
            ::fsync(pasta);
            return candidato;
        }
        if (errno != EEXIST) {
            falha_sistema(errno);
        }
    }
    falha_sistema(EEXIST);
}

}  // namespace

class SubstituicaoArquivo::Estado {
public:
    std::string nome;          // the target's name in its folder
    Descritor pasta;           // the target's folder
    std::string nome_privada;  // the private folder's name in it
    Descritor privada;         // the private folder
    Descritor arquivo;         // the provisional file, once created
    std::string provisorio;    // the path the writer writes to
    int erro = 0;              // why the private folder could not be made
    bool concluido = false;

    // Makes and opens the private folder; returns 0 or the system's error.
    int preparar(const std::filesystem::path& diretorio) {
        pasta = Descritor(::open(diretorio.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!pasta) {
            return errno;
        }
        std::string modelo =
            (diretorio / (substituicao::prefixo_privada(nome) + "XXXXXX")).string();
        if (::mkdtemp(modelo.data()) == nullptr) {
            return errno;
        }
        nome_privada = std::filesystem::path(modelo).filename().string();
        privada = Descritor(::openat(pasta.get(), nome_privada.c_str(),
                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!privada) {
            return errno;
        }
        // Someone may have put another folder under the name just made.
        struct stat st {};
        if (::fstat(privada.get(), &st) != 0) {
            return errno;
        }
        if (!so_nossa(st)) {
            privada = Descritor();
            return EPERM;
        }
        provisorio = "/proc/self/fd/" + std::to_string(privada.get()) + "/" + nome;
        return 0;
    }
};

SubstituicaoArquivo::SubstituicaoArquivo(const std::string& diretorio, const std::string& nome)
    : estado_(std::make_unique<Estado>()) {
    estado_->nome = nome;
    estado_->erro = estado_->preparar(std::filesystem::path(diretorio));
}

SubstituicaoArquivo::~SubstituicaoArquivo() {
    Estado& e = *estado_;
    if (!e.concluido && e.privada) {
        remover_privada(e.pasta.get(), e.nome_privada, e.privada.get(), e.nome);
    }
}

const std::string& SubstituicaoArquivo::provisorio() const { return estado_->provisorio; }

void SubstituicaoArquivo::criar() {
    Estado& e = *estado_;
    if (e.erro != 0) {
        falha_sistema(e.erro);
    }
    e.arquivo = Descritor(::openat(e.privada.get(), e.nome.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!e.arquivo) {
        falha_sistema(errno);
    }
}

std::string SubstituicaoArquivo::concluir(const GuardaAnterior& guarda) {
    Estado& e = *estado_;
    // The earlier workbook's permissions, if it is a file (not a link). A
    // file system without permissions (FAT) refuses the change: kept as made.
    struct stat anterior {};
    if (::fstatat(e.pasta.get(), e.nome.c_str(), &anterior, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(anterior.st_mode)) {
        ::fchmod(e.arquivo.get(), anterior.st_mode & 07777);
    }
    if (::fsync(e.arquivo.get()) != 0) {
        falha_sistema(errno);
    }
    if (const int erro = e.arquivo.close(); erro != 0) {
        falha_sistema(erro);
    }
    const std::string guardado = guarda ? guardar_anterior(e.pasta.get(), e.nome, guarda) : "";
    if (::renameat(e.privada.get(), e.nome.c_str(), e.pasta.get(), e.nome.c_str()) != 0) {
        falha_sistema(errno);
    }
    e.concluido = true;
    // The new name is on the disk once the folder is flushed. The workbook is
    // in place by now, so a folder that cannot be flushed (some network file
    // systems) is no reason to report a failure.
    ::fsync(e.pasta.get());
    remover_privada(e.pasta.get(), e.nome_privada, e.privada.get(), e.nome);
    remover_sobras(e.pasta.get(), e.nome);
    return guardado;
}

}  // namespace saldora::processo
