// ProcessoFilho on Linux: posix_spawn with the child's input on a socket
// (written with MSG_NOSIGNAL, so a dead child is an error, never SIGPIPE) and
// its output on a pipe of 1 MiB. Every descriptor is close-on-exec, so no reader
// inherits another's ends. Reading waits on the output and on a pipe of this
// process's own, which matar() writes to: a child's own children may keep
// its output open after it is killed, and must not hold the reading thread.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "common/sistema/descritor_posix.hpp"
#include "common/sistema/sem_interrupcao_posix.hpp"
#include "processo/leitores/processo_filho.hpp"

extern char** environ;

namespace saldora::processo {

namespace {

// An operating system failure, as std::system_error with its errno.
[[noreturn]] void falhar(const std::string& o_que, int erro) {
    throw std::system_error(erro, std::generic_category(), o_que);
}

constexpr int tamanho_tubo = 1 << 20;

// A descriptor above the standard three: dup2 onto itself would keep the
// close-on-exec flag, and the child would lose that stream.
Descritor acima_de_stderr(Descritor fd) {
    if (fd.get() > 2) {
        return fd;
    }
    const int novo = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 3);
    if (novo < 0) {
        falhar("fcntl", errno);
    }
    return Descritor(novo);
}

// posix_spawn's attribute and file-action objects, destroyed with their owner.
struct Acoes {
    Acoes() { ::posix_spawn_file_actions_init(&acoes); }
    ~Acoes() { ::posix_spawn_file_actions_destroy(&acoes); }
    posix_spawn_file_actions_t acoes;
};
struct Atributos {
    Atributos() { ::posix_spawnattr_init(&atributos); }
    ~Atributos() { ::posix_spawnattr_destroy(&atributos); }
    posix_spawnattr_t atributos;
};

}  // namespace

struct ProcessoFilho::Estado {
    pid_t pid = -1;
    bool esperado = false;
    Descritor entrada;  // our end of the child's standard input
    Descritor saida;    // our end of the child's standard output
    Descritor parada;   // readable once matar() was called
    Descritor parar;    // its other end
};

ProcessoFilho::ProcessoFilho(const std::filesystem::path& executável)
    : estado_(std::make_unique<Estado>()) {
    int par[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, par) != 0) {
        falhar("socketpair", errno);
    }
    estado_->entrada = Descritor(par[0]);
    Descritor entrada_filho = acima_de_stderr(Descritor(par[1]));
    int tubo[2];
    if (::pipe2(tubo, O_CLOEXEC) != 0) {
        falhar("pipe2", errno);
    }
    estado_->saida = Descritor(tubo[0]);
    // A statement's text (some 70 KB) fits at once, so the reader need not
    // wait for us to send it; a system that allows less keeps its default.
    (void)::fcntl(tubo[0], F_SETPIPE_SZ, tamanho_tubo);
    Descritor saida_filho = acima_de_stderr(Descritor(tubo[1]));
    int sinal[2];
    if (::pipe2(sinal, O_CLOEXEC | O_NONBLOCK) != 0) {
        falhar("pipe2", errno);
    }
    estado_->parada = Descritor(sinal[0]);
    estado_->parar = Descritor(sinal[1]);

    Acoes acoes;
    ::posix_spawn_file_actions_adddup2(&acoes.acoes, entrada_filho.get(), 0);
    ::posix_spawn_file_actions_adddup2(&acoes.acoes, saida_filho.get(), 1);
    // The child starts with SIGPIPE at its default and no signal blocked,
    // whatever this process set for itself.
    Atributos atributos;
    sigset_t padrao;
    sigemptyset(&padrao);
    sigaddset(&padrao, SIGPIPE);
    sigset_t nenhum;
    sigemptyset(&nenhum);
    ::posix_spawnattr_setsigdefault(&atributos.atributos, &padrao);
    ::posix_spawnattr_setsigmask(&atributos.atributos, &nenhum);
    ::posix_spawnattr_setflags(&atributos.atributos,
                               POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const std::string caminho = executável.string();
    char* argv[] = {const_cast<char*>(caminho.c_str()), nullptr};
    const int erro = ::posix_spawn(&estado_->pid, caminho.c_str(), &acoes.acoes,
                                   &atributos.atributos, argv, environ);
    if (erro != 0) {
        falhar("não foi possível iniciar o leitor de PDF " + caminho, erro);
    }
}

ProcessoFilho::~ProcessoFilho() {
    matar();
    int status = 0;
    sem_interrupcao([&] { return ::waitpid(estado_->pid, &status, 0); });
    estado_->esperado = true;
}

bool ProcessoFilho::escrever(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = sem_interrupcao([&] {
            return ::send(estado_->entrada.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        });
        if (n < 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::size_t ProcessoFilho::ler(char* destino, std::size_t tamanho) {
    pollfd esperados[2] = {{estado_->saida.get(), POLLIN, 0}, {estado_->parada.get(), POLLIN, 0}};
    if (sem_interrupcao([&] { return ::poll(esperados, 2, -1); }) < 0 ||
        esperados[1].revents != 0) {
        return 0;
    }
    const ssize_t n =
        sem_interrupcao([&] { return ::read(estado_->saida.get(), destino, tamanho); });
    return n >= 0 ? static_cast<std::size_t>(n) : 0;
}

void ProcessoFilho::matar() {
    if (!estado_->esperado) {
        ::kill(estado_->pid, SIGKILL);
    }
    const char sinal = 1;
    (void)!::write(estado_->parar.get(), &sinal, 1);
}

std::filesystem::path executável_vizinho(std::string_view nome) {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / nome;
}

unsigned processadores_disponíveis() {
    cpu_set_t conjunto;
    CPU_ZERO(&conjunto);
    if (::sched_getaffinity(0, sizeof conjunto, &conjunto) == 0) {
        const int n = CPU_COUNT(&conjunto);
        if (n > 0) {
            return static_cast<unsigned>(n);
        }
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

}  // namespace saldora::processo
