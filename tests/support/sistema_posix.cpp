// The test system helpers on POSIX.
#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "support/sistema.hpp"

// Makes unique folders, runs programs, opens loopback TCP sockets and changes process-wide
// settings through plain POSIX calls. Folders, pipes, program starts and listeners that fail throw
// std::runtime_error, while connecting, socket input and output and the limits report failure by
// their return value. A Soquete here is a file descriptor, so the -1 of a failed call already
// means no socket. The environment, the limits and the dropped user hold for the whole process and
// for the programs it starts afterwards.
extern char** environ;

namespace saldora::teste {

namespace fs = std::filesystem;

const bool no_windows = false;

fs::path criar_pasta_unica(std::string_view prefixo) {
    // mkdtemp writes over the six X in place, so the template is a writable string that then holds
    // the final path.
    std::string modelo = (fs::temp_directory_path() / prefixo).string() + "-XXXXXX";
    if (::mkdtemp(modelo.data()) == nullptr) {
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    }
    return modelo;
}

ResultadoComando executar(const std::vector<std::string>& argumentos, bool juntar_erro) {
    int tubo[2];
    if (::pipe(tubo) != 0) {
        throw std::runtime_error("pipe falhou");
    }
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, tubo[1], STDOUT_FILENO);
    if (juntar_erro) {
        posix_spawn_file_actions_adddup2(&acoes, tubo[1], STDERR_FILENO);
    }
    // File actions run in the order they were added: the copies onto the standard streams must
    // come before these closes.
    posix_spawn_file_actions_addclose(&acoes, tubo[0]);
    posix_spawn_file_actions_addclose(&acoes, tubo[1]);
    std::vector<char*> argv;
    for (const std::string& a : argumentos) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t filho = 0;
    // Searches PATH when the name has no slash, and returns the error number instead of setting
    // errno.
    const int falha = posix_spawnp(&filho, argv[0], &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    ::close(tubo[1]);
    // The parent's write end is closed by now; left open, it would keep the read loop below from
    // ever seeing the end of the output.
    if (falha != 0) {
        ::close(tubo[0]);
        throw std::runtime_error("não foi possível executar " + argumentos.at(0));
    }
    ResultadoComando resultado;
    char bloco[4096];
    // The output is drained before waitpid, since a child that fills the pipe would block and
    // never exit.
    for (ssize_t n; (n = ::read(tubo[0], bloco, sizeof bloco)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        resultado.saida.append(bloco, static_cast<std::size_t>(n));
    }
    ::close(tubo[0]);
    int estado = 0;
    while (::waitpid(filho, &estado, 0) < 0 && errno == EINTR) {
    }
    // An exit with status 3 gives 3; a child ended by a signal has no exit status and gives -1.
    resultado.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    return resultado;
}

std::string caminho_de_ferramenta(const fs::path& caminho) { return caminho.string(); }

void definir_variavel(const char* nome, const std::string& valor) {
    ::setenv(nome, valor.c_str(), 1);
}

void encerrar_processo(int pid) { ::kill(pid, SIGKILL); }

int id_processo() { return static_cast<int>(::getpid()); }

std::string inalcancavel_para_outros(const fs::path& caminho) {
    if (::geteuid() != 0) {
        return {};
    }
    std::error_code erro;
    const fs::path completo = fs::weakly_canonical(caminho, erro);
    // Climbs from the parent to the root, which is its own parent: for /a/b/c it checks /a/b, /a
    // and /. Links are resolved first, so the folders checked are the real ones. A folder that
    // stat cannot read is passed over.
    for (fs::path acima = (erro ? caminho : completo).parent_path();; acima = acima.parent_path()) {
        struct stat st {};
        // Entering a folder takes the execute bit for others: mode 0711 passes, 0750 is reported.
        if (::stat(acima.c_str(), &st) == 0 && (st.st_mode & S_IXOTH) == 0) {
            char modo[8];
            std::snprintf(modo, sizeof modo, "%04o", static_cast<unsigned>(st.st_mode & 07777));
            return "outros usuários não entram em " + acima.string() + " (modo " + modo +
                   "), acima de " + caminho.string() +
                   ": rode os testes com TMPDIR numa pasta que todos possam atravessar";
        }
        if (acima == acima.parent_path()) {
            return {};
        }
    }
}

bool continuar_sem_privilegios(const fs::path& pasta) {
    if (::geteuid() != 0) {
        return true;
    }
    const passwd* ninguem = ::getpwnam("nobody");
    if (ninguem == nullptr) {
        return false;
    }
    // lchown changes a symbolic link itself, so a link in the folder does not hand over its
    // target.
    const auto dar = [&](const fs::path& p) {
        return ::lchown(p.c_str(), ninguem->pw_uid, ninguem->pw_gid) == 0;
    };
    std::error_code erro;
    for (fs::recursive_directory_iterator i(pasta, erro), fim; !erro && i != fim;
         i.increment(erro)) {
        if (!dar(i->path())) {
            return false;
        }
    }
    // Groups go before the user, because after setuid the process no longer has the right to
    // change them. Called by root, setuid replaces the real, effective and saved user, which
    // leaves no way back.
    return !erro && dar(pasta) && ::setgroups(0, nullptr) == 0 && ::setgid(ninguem->pw_gid) == 0 &&
           ::setuid(ninguem->pw_uid) == 0;
}

bool limitar_tamanho_arquivos(std::uintmax_t bytes) {
    // The signal's default action would end the process at the first write past the limit;
    // ignored, it lets that write fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limites{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return ::setrlimit(RLIMIT_FSIZE, &limites) == 0;
}

bool limitar_memoria(std::uintmax_t bytes) {
    const rlimit limites{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return ::setrlimit(RLIMIT_AS, &limites) == 0;
}

Soquete ouvir_loopback(int& porta, int fila) {
    const int descritor = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which lets bind pick a free one; getsockname then reads which it was.
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    if (descritor < 0 ||
        ::bind(descritor, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 ||
        ::getsockname(descritor, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0 ||
        (fila >= 0 && ::listen(descritor, fila) != 0)) {
        throw std::runtime_error("no free loopback port");
    }
    porta = ntohs(endereco.sin_port);
    return descritor;
}

Soquete ouvir_loopback_de_outro(int& porta) {
    const passwd* const ninguem = ::getpwnam("nobody");
    // Only the effective user changes; the real user stays root, which is what allows the return
    // below.
    if (::geteuid() != 0 || ninguem == nullptr || ::seteuid(ninguem->pw_uid) != 0) {
        return -1;
    }
    // A socket belongs to whoever created it: the effective user of now.
    Soquete ouvinte = -1;
    // The exception stops here so that control still reaches the seteuid that restores root.
    try {
        ouvinte = ouvir_loopback(porta);
    } catch (const std::runtime_error&) {
    }
    // Going on as the wrong user would affect everything the process does later, so it ends here.
    if (::seteuid(0) != 0) {
        std::abort();
    }
    return ouvinte;
}

Soquete aceitar(Soquete ouvinte) { return ::accept(static_cast<int>(ouvinte), nullptr, nullptr); }

Soquete conectar_loopback(int porta) {
    const int descritor = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    endereco.sin_port = htons(static_cast<std::uint16_t>(porta));
    if (descritor >= 0 &&
        ::connect(descritor, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0) {
        ::close(descritor);
        return -1;
    }
    return descritor;
}

Soquete iniciar_conexao_loopback(int porta) {
    const int descritor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    endereco.sin_port = htons(static_cast<std::uint16_t>(porta));
    if (descritor >= 0) {
        // The call normally fails with EINPROGRESS while the connection goes on; a refusal is not
        // reported here either.
        static_cast<void>(
            ::connect(descritor, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco));
    }
    return descritor;
}

int esperar_dados(Soquete a, Soquete b, int ms) {
    pollfd vigiados[] = {{static_cast<int>(a), POLLIN, 0}, {static_cast<int>(b), POLLIN, 0}};
    if (::poll(vigiados, b < 0 ? 1 : 2, ms) < 0) {
        return -1;
    }
    // poll also reports POLLHUP and POLLERR unasked, so a closed peer counts as readable and
    // receber then tells. Both sockets ready gives 3, a timeout 0.
    return (vigiados[0].revents != 0 ? 1 : 0) | (b >= 0 && vigiados[1].revents != 0 ? 2 : 0);
}

long receber(Soquete soquete, char* dados, std::size_t tamanho) {
    return ::recv(static_cast<int>(soquete), dados, tamanho, 0);
}

bool enviar(Soquete soquete, const char* dados, std::size_t tamanho) {
    while (tamanho > 0) {
        // Without MSG_NOSIGNAL, sending to a closed peer would raise SIGPIPE and end the process.
        // A partial send goes round again with the rest.
        const ssize_t n = ::send(static_cast<int>(soquete), dados, tamanho, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        dados += n;
        tamanho -= static_cast<std::size_t>(n);
    }
    return true;
}

void fechar_soquete(Soquete soquete) {
    if (soquete >= 0) {
        ::close(static_cast<int>(soquete));
    }
}

}  // namespace saldora::teste
