// Linux side of SubstituicaoArquivo. Only the private folder is made by name;
// every later step goes through descriptors: the writer reaches the folder as
// /proc/self/fd/N, the mode is set and the data flushed on the file's own
// descriptor, and the rename goes from the private folder's descriptor to the
// target folder's. Renaming or replacing entries of the shared folder in the
// meantime redirects none of them.
//
// On a file system without Unix owners and modes (FAT, exFAT, NTFS through
// ntfs-3g, SMB shares) the folder made can never show 0700. There the writer
// works in a private folder of the local temporary folder instead, and the
// finished bytes are copied through the descriptor of a file created (never
// opened through a link) in the folder made beside the target, which is then
// renamed as on any other file system: a link planted there is never written
// through.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/sistema/descritor_posix.hpp"
#include "common/sistema/sem_interrupcao_posix.hpp"
#include "processo/planilha/erro/erro_planilha.hpp"
#include "processo/planilha/substituicao/sistema_arquivos_posix.hpp"
#include "processo/planilha/substituicao/substituicao_arquivo.hpp"
#include "processo/planilha/substituicao/substituicao_arquivo_nomes.hpp"

namespace saldora::processo {

namespace {

[[noreturn]] void falha_sistema(int erro) {
    throw std::system_error(erro, std::generic_category());
}

// A folder nobody else can place anything in: ours, and writable by us only.
bool so_nossa(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// A folder of ours that a killed run may have left: private, or on a file
// system without modes, where none can be.
bool sobra_nossa(const struct stat& st, bool sem_permissoes) {
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (sem_permissoes || (st.st_mode & 077) == 0);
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

// Whether the folder open as `pasta` holds nothing but, at most, a file named
// `arquivo`.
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
void remover_sobras(int pasta, const std::string& destino, bool sem_permissoes) {
    const std::time_t agora = std::time(nullptr);
    for (const std::string& nome : entradas(pasta)) {
        if (!substituicao::nome_de_privada(nome, destino)) {
            continue;
        }
        Descritor sobra(
            ::openat(pasta, nome.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (!sobra || ::fstat(sobra.get(), &st) != 0 || !sobra_nossa(st, sem_permissoes) ||
            agora - st.st_mtime < SubstituicaoArquivo::idade_sobra_segundos ||
            !so_o_provisorio(sobra.get(), destino)) {
            continue;
        }
        remover_privada(pasta, nome, sobra.get(), destino);
    }
}

// Makes and opens a private folder "<prefixo>XXXXXX" in the folder `pai`
// (open as `pai_fd`); returns 0 or the system's error. `nome` gets its name.
int pasta_privada(const std::filesystem::path& pai, int pai_fd, const std::string& prefixo,
                  std::string& nome, Descritor& privada) {
    std::string modelo = (pai / (prefixo + "XXXXXX")).string();
    if (::mkdtemp(modelo.data()) == nullptr) {
        return errno;
    }
    nome = std::filesystem::path(modelo).filename().string();
    privada =
        Descritor(::openat(pai_fd, nome.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return privada ? 0 : errno;
}

// Copies the whole file `nome` of the folder open as `pasta` to `destino`;
// returns 0 or the system's error.
int copiar(int pasta, const std::string& nome, int destino) {
    const Descritor origem(::openat(pasta, nome.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!origem) {
        return errno;
    }
    std::vector<char> bloco(65536);
    for (;;) {
        const ssize_t lidos =
            sem_interrupcao([&] { return ::read(origem.get(), bloco.data(), bloco.size()); });
        if (lidos < 0) {
            return errno;
        }
        if (lidos == 0) {
            return 0;
        }
        for (ssize_t feito = 0; feito < lidos;) {
            const ssize_t n = sem_interrupcao([&] {
                return ::write(destino, bloco.data() + feito,
                               static_cast<std::size_t>(lidos - feito));
            });
            if (n < 0) {
                return errno;
            }
            feito += n;
        }
    }
}

// The login name of the account `uid`, or its number when it has none.
std::string nome_do_usuario(uid_t uid) {
    const long sugerido = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> memoria(sugerido > 0 ? static_cast<std::size_t>(sugerido) : 16384);
    passwd registro{};
    passwd* achado = nullptr;
    if (::getpwuid_r(uid, &registro, memoria.data(), memoria.size(), &achado) == 0 && achado) {
        return achado->pw_name;
    }
    return std::to_string(uid);
}

// Why the new file could not take the name `nome` in the folder open as
// `pasta`. In a folder with the sticky bit (as /tmp) only a file's owner may
// replace it: another user's file there is named with its owner and what to
// do, instead of the bare system text.
[[noreturn]] void falha_ao_substituir(int pasta, const std::string& nome, int erro) {
    struct stat da_pasta {};
    struct stat alvo {};
    if ((erro == EPERM || erro == EACCES) && ::fstat(pasta, &da_pasta) == 0 &&
        (da_pasta.st_mode & S_ISVTX) != 0 &&
        ::fstatat(pasta, nome.c_str(), &alvo, AT_SYMLINK_NOFOLLOW) == 0 &&
        alvo.st_uid != ::geteuid()) {
        const std::string dono = nome_do_usuario(alvo.st_uid);
        throw ErroPlanilha("O arquivo " + nome + " desta pasta é do usuário " + dono +
                           ", e a pasta só deixa o dono substituí-lo. Peça a " + dono +
                           " que o apague ou renomeie, ou copie os extratos para outra pasta.");
    }
    falha_sistema(erro);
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
            falha_ao_substituir(pasta, nome, errno);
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
    // The target's file system may lack owners and modes.
    bool sem_permissoes = false;
    // Where the writer works when the folder made beside the target cannot
    // be private: a private folder of the local temporary folder.
    Descritor temporaria;    // the local temporary folder
    std::string nome_local;  // the private folder's name in it
    Descritor local;         // that folder, when in use

    // Makes and opens the private folder; returns 0 or the system's error.
    int preparar(const std::filesystem::path& diretorio) {
        pasta = Descritor(::open(diretorio.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!pasta) {
            return errno;
        }
        sem_permissoes = pode_faltar_permissoes(pasta.get());
        if (const int erro_pasta =
                pasta_privada(diretorio, pasta.get(), substituicao::prefixo_privada(nome),
                              nome_privada, privada)) {
            return erro_pasta;
        }
        // Someone may have put another folder under the name just made.
        struct stat st {};
        if (::fstat(privada.get(), &st) != 0) {
            return errno;
        }
        if (so_nossa(st)) {
            provisorio = "/proc/self/fd/" + std::to_string(privada.get()) + "/" + nome;
            return 0;
        }
        if (!sem_permissoes || !S_ISDIR(st.st_mode)) {
            privada = Descritor();
            return EPERM;
        }
        return preparar_local();
    }

    // The writer's private folder in the local temporary folder.
    int preparar_local() {
        std::error_code erro_tmp;
        const std::filesystem::path tmp = std::filesystem::temp_directory_path(erro_tmp);
        if (erro_tmp) {
            return erro_tmp.value();
        }
        temporaria = Descritor(::open(tmp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!temporaria) {
            return errno;
        }
        if (const int erro_local =
                pasta_privada(tmp, temporaria.get(), "saldora-planilha-", nome_local, local)) {
            return erro_local;
        }
        struct stat st {};
        if (::fstat(local.get(), &st) != 0) {
            return errno;
        }
        if (!so_nossa(st)) {
            local = Descritor();
            return EPERM;
        }
        provisorio = "/proc/self/fd/" + std::to_string(local.get()) + "/" + nome;
        return 0;
    }

    // Once the writer is done: its file into the one beside the target.
    void trazer_do_local() {
        if (!local) {
            return;
        }
        if (const int erro_copia = copiar(local.get(), nome, arquivo.get())) {
            falha_sistema(erro_copia);
        }
    }

    // Before the rename: the entry about to take the target's name is still
    // the file written, not one swapped in by whoever shares a folder
    // without modes.
    void conferir_provisorio() const {
        if (!local) {
            return;
        }
        struct stat escrito {};
        struct stat pelo_nome {};
        if (::fstat(arquivo.get(), &escrito) != 0 ||
            ::fstatat(privada.get(), nome.c_str(), &pelo_nome, AT_SYMLINK_NOFOLLOW) != 0 ||
            !mesmo_objeto(escrito, pelo_nome)) {
            falha_sistema(EPERM);
        }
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
    if (e.local) {
        remover_privada(e.temporaria.get(), e.nome_local, e.local.get(), e.nome);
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
    if (e.local) {
        const Descritor do_escritor(::openat(e.local.get(), e.nome.c_str(),
                                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                             0600));
        if (!do_escritor) {
            falha_sistema(errno);
        }
    }
}

std::string SubstituicaoArquivo::concluir(const GuardaAnterior& guarda) {
    Estado& e = *estado_;
    e.trazer_do_local();
    // The earlier workbook's read and write permissions, if it is a file (not
    // a link) of this user's: another user's file in a shared folder must not
    // choose who reads this one, nor give it set-id or execute bits. A file
    // system without permissions (FAT) refuses the change: kept as made.
    struct stat anterior {};
    if (::fstatat(e.pasta.get(), e.nome.c_str(), &anterior, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(anterior.st_mode) && anterior.st_uid == ::geteuid()) {
        ::fchmod(e.arquivo.get(), anterior.st_mode & 0666);
    }
    if (::fsync(e.arquivo.get()) != 0) {
        falha_sistema(errno);
    }
    e.conferir_provisorio();
    if (const int erro = e.arquivo.close(); erro != 0) {
        falha_sistema(erro);
    }
    const std::string guardado = guarda ? guardar_anterior(e.pasta.get(), e.nome, guarda) : "";
    if (::renameat(e.privada.get(), e.nome.c_str(), e.pasta.get(), e.nome.c_str()) != 0) {
        falha_ao_substituir(e.pasta.get(), e.nome, errno);
    }
    e.concluido = true;
    // The new name is on the disk once the folder is flushed. The workbook is
    // in place by now, so a folder that cannot be flushed (some network file
    // systems) is no reason to report a failure.
    ::fsync(e.pasta.get());
    remover_privada(e.pasta.get(), e.nome_privada, e.privada.get(), e.nome);
    remover_sobras(e.pasta.get(), e.nome, e.sem_permissoes);
    return guardado;
}

}  // namespace saldora::processo
