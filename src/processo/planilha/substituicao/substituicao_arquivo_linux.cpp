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
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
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

// Removes the private folders named `prefixo` and six characters left in
// `pasta` by runs that were killed: ours, untouched for an hour (a run going
// on touches its own folder when it starts writing), holding nothing but the
// provisional file `destino`.
void remover_sobras(int pasta, std::string_view prefixo, const std::string& destino,
                    bool sem_permissoes) {
    const std::time_t agora = std::time(nullptr);
    for (const std::string& nome : entradas(pasta)) {
        if (!substituicao::nome_com_sufixo(nome, prefixo)) {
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

// Copies the whole file open as `origem`, from its start, to `destino`;
// returns 0 or the system's error.
int copiar_de(int origem, int destino) {
    std::vector<char> bloco(65536);
    for (off_t posição = 0;;) {
        const ssize_t lidos =
            sem_interrupcao([&] { return ::pread(origem, bloco.data(), bloco.size(), posição); });
        if (lidos < 0) {
            return errno;
        }
        if (lidos == 0) {
            return 0;
        }
        posição += lidos;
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

// Copies the whole file `nome` of the folder open as `pasta` to `destino`;
// returns 0 or the system's error.
int copiar(int pasta, const std::string& nome, int destino) {
    const Descritor origem(::openat(pasta, nome.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!origem) {
        return errno;
    }
    return copiar_de(origem.get(), destino);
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

// An earlier file under the target's name that is to be kept: open, checked
// to be a regular file (not a link), and the name to keep it under.
struct Anterior {
    Descritor arquivo;
    struct stat st {};
    std::string base;
};

// Opens the earlier file `nome` of `pasta` without following a link and asks
// `guarda` for its keeping name (reading it through its own descriptor);
// nothing to keep when it is no regular file or `guarda` names nothing.
std::optional<Anterior> anterior_a_guardar(int pasta, const std::string& nome,
                                           const GuardaAnterior& guarda) {
    Anterior anterior;
    anterior.arquivo =
        Descritor(::openat(pasta, nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!anterior.arquivo || ::fstat(anterior.arquivo.get(), &anterior.st) != 0 ||
        !S_ISREG(anterior.st.st_mode)) {
        return std::nullopt;
    }
    anterior.base = guarda(ArquivoAnterior{
        "/proc/self/fd/" + std::to_string(anterior.arquivo.get()), anterior.st.st_mtime});
    if (anterior.base.empty()) {
        return std::nullopt;
    }
    return anterior;
}

// Gives the file open as `arquivo` the new name `para` in `pasta`, never over
// an existing entry (errno EEXIST then): a second link to that very file, or,
// on a file system without links, a copy made through a file created there.
// Returns 0 or the system's error; `feito` gets the state of the new entry.
int ligar_ou_copiar(int pasta, const Anterior& anterior, const std::string& para,
                    struct stat& feito) {
    feito = anterior.st;
    const std::string origem = "/proc/self/fd/" + std::to_string(anterior.arquivo.get());
    if (::linkat(AT_FDCWD, origem.c_str(), pasta, para.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    if (errno == EEXIST) {
        return EEXIST;
    }
    Descritor copia(::openat(pasta, para.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             anterior.st.st_mode & 0666));
    if (!copia) {
        return errno;
    }
    int erro = copiar_de(anterior.arquivo.get(), copia.get());
    if (erro == 0 && (::fsync(copia.get()) != 0 || ::fstat(copia.get(), &feito) != 0)) {
        erro = errno;
    }
    if (const int ao_fechar = copia.close(); erro == 0) {
        erro = ao_fechar;
    }
    if (erro != 0) {
        ::unlinkat(pasta, para.c_str(), 0);
    }
    return erro;
}

// The keeping name an earlier file got, and the state of that entry.
struct Guardado {
    std::string nome;
    struct stat st {};
};

// Keeps the earlier file under the first free of its keeping names, beside
// the target, which still holds it; the folder is flushed.
Guardado guardar_anterior(int pasta, const std::string& nome, const Anterior& anterior) {
    const int tentativas = substituicao::variantes + substituicao::variantes_aleatorias;
    for (int n = 1; n <= tentativas; ++n) {
        const std::string candidato =
            substituicao::nome_de_guarda(anterior.base, n, substituicao::sufixo_aleatorio());
        Guardado guardado{candidato};
        const int erro = ligar_ou_copiar(pasta, anterior, candidato, guardado.st);
        if (erro == 0) {
            ::fsync(pasta);
            return guardado;
        }
        if (erro != EEXIST) {
            falha_ao_substituir(pasta, nome, erro);
        }
    }
    throw ErroPlanilha(substituicao::sem_nome_para_guardar(nome, anterior.base));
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
        remover_sobras_locais();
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

    // The writer's copies of workbooks in the local temporary folder, private
    // to this user, that killed runs left.
    void remover_sobras_locais() const {
        std::error_code erro_tmp;
        const std::filesystem::path tmp = std::filesystem::temp_directory_path(erro_tmp);
        const Descritor pasta_tmp(
            erro_tmp ? -1 : ::open(tmp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (pasta_tmp) {
            remover_sobras(pasta_tmp.get(), substituicao::prefixo_local, nome, false);
        }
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
                pasta_privada(tmp, temporaria.get(), std::string(substituicao::prefixo_local),
                              nome_local, local)) {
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

    // Right before the rename: the entry about to take the target's name is
    // still the file written (`escrito`), not one swapped in by whoever shares
    // a folder without modes.
    void conferir_provisorio(const struct stat& escrito) const {
        if (!local) {
            return;
        }
        struct stat pelo_nome {};
        if (::fstatat(privada.get(), nome.c_str(), &pelo_nome, AT_SYMLINK_NOFOLLOW) != 0 ||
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

std::string SubstituicaoArquivo::concluir(const GuardaAnterior& guarda,
                                          const std::stop_token& parada) {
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
    struct stat escrito {};
    if (::fsync(e.arquivo.get()) != 0 || ::fstat(e.arquivo.get(), &escrito) != 0) {
        falha_sistema(errno);
    }
    if (const int erro = e.arquivo.close(); erro != 0) {
        falha_sistema(erro);
    }
    // Whether the earlier file is to be kept, which may take a while to
    // read; a stop up to here leaves the folder as it was.
    const std::optional<Anterior> a_guardar =
        guarda ? anterior_a_guardar(e.pasta.get(), e.nome, guarda) : std::nullopt;
    if (parada.stop_requested()) {
        throw PlanilhaInterrompida();
    }
    // From here the folder always holds a complete file under the target's
    // name: the earlier one gets its keeping name as a second link (or
    // copy) while still under the target's, and the new one then replaces
    // it in one rename.
    const Guardado guardado =
        a_guardar ? guardar_anterior(e.pasta.get(), e.nome, *a_guardar) : Guardado{};
    // A failure from here takes the keeping name back: the earlier file
    // stays as the only one.
    const auto desfazer = [&] {
        struct stat st {};
        if (!guardado.nome.empty() &&
            ::fstatat(e.pasta.get(), guardado.nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            mesmo_objeto(st, guardado.st)) {
            ::unlinkat(e.pasta.get(), guardado.nome.c_str(), 0);
        }
    };
    try {
        e.conferir_provisorio(escrito);
    } catch (...) {
        desfazer();
        throw;
    }
    if (::renameat(e.privada.get(), e.nome.c_str(), e.pasta.get(), e.nome.c_str()) != 0) {
        const int erro = errno;
        desfazer();
        falha_ao_substituir(e.pasta.get(), e.nome, erro);
    }
    e.concluido = true;
    // The new name is on the disk once the folder is flushed. The workbook is
    // in place by now, so a folder that cannot be flushed (some network file
    // systems) is no reason to report a failure.
    ::fsync(e.pasta.get());
    remover_privada(e.pasta.get(), e.nome_privada, e.privada.get(), e.nome);
    remover_sobras(e.pasta.get(), substituicao::prefixo_privada(e.nome), e.nome, e.sem_permissoes);
    return guardado.nome;
}

bool SubstituicaoArquivo::recuperar_interrompida(const std::string& diretorio,
                                                 const std::string& nome,
                                                 const CompletaDoPrograma& completa) {
    const Descritor pasta(::open(diretorio.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (!pasta || ::fstatat(pasta.get(), nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ||
        errno != ENOENT) {
        return false;
    }
    const bool sem_permissoes = pode_faltar_permissoes(pasta.get());
    for (const std::string& sobra : entradas(pasta.get())) {
        if (!substituicao::nome_de_privada(sobra, nome)) {
            continue;
        }
        const Descritor privada(
            ::openat(pasta.get(), sobra.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat da_privada {};
        struct stat do_arquivo {};
        if (!privada || ::fstat(privada.get(), &da_privada) != 0 ||
            !sobra_nossa(da_privada, sem_permissoes) ||
            std::time(nullptr) - da_privada.st_mtime < idade_interrompida_segundos ||
            !so_o_provisorio(privada.get(), nome) ||
            ::fstatat(privada.get(), nome.c_str(), &do_arquivo, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(do_arquivo.st_mode) ||
            !completa("/proc/self/fd/" + std::to_string(privada.get()) + "/" + nome)) {
            continue;
        }
        // Never over a workbook that has appeared meanwhile.
        if (::renameat2(privada.get(), nome.c_str(), pasta.get(), nome.c_str(), RENAME_NOREPLACE) !=
            0) {
            return false;
        }
        ::fsync(pasta.get());
        remover_privada(pasta.get(), sobra, privada.get(), nome);
        return true;
    }
    return false;
}

}  // namespace saldora::processo
