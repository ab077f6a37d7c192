// The workbook's replacement in a folder that someone else can write to: an
// attacker swapping every new entry for a link cannot make the write, the
// mode change or the rename reach a file outside the folder; a link under the
// workbook's own name is replaced, never written through; an earlier file
// passes on only its read and write bits, and only when it is the same
// user's; another user's file in a sticky folder is reported with its owner;
// private folders left by killed runs are cleared, and nothing else is.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "processo/planilha/pacote/marca_planilha.hpp"
#include "processo/planilha/pacote/verificacao_pacote.hpp"
#include "processo/planilha/planilha.hpp"
#include "processo/planilha/substituicao/substituicao_arquivo.hpp"
#include "support/fixtura_pdf.hpp"

namespace {

namespace fs = std::filesystem;
namespace t = saldora::teste;
using saldora::processo::cria_planilha;
using saldora::processo::DadosTemporarios;
using saldora::processo::ErroPlanilha;
using saldora::processo::InfExtraida;
using saldora::processo::nome_planilha;
using saldora::processo::SubstituicaoArquivo;

const DadosTemporarios dados{InfExtraida{"CEF - CONTA CORRENTE - ", "1234-5/000.1", "10,00"}};

constexpr uid_t ninguem = 65534;  // the unprivileged "nobody"
constexpr mode_t modo_vitima = 0600;
const std::string segredo = "host=x\nsenha=\"segredo\"\n";
const std::string outra_planilha = "a planilha de outra pasta";

mode_t modo(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode : 0;
}

std::set<std::string> nomes(const fs::path& pasta) {
    std::set<std::string> n;
    for (const auto& e : fs::directory_iterator(pasta)) {
        n.insert(e.path().filename().string());
    }
    return n;
}

mode_t modo_pela_umask() {
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    return 0666 & ~mascara;
}

// Files of the victim's outside the shared folder: a settings file and,
// in a folder of its own, another folder's workbook.
struct Vitima {
    t::PastaTemporaria pasta;
    fs::path arquivo = pasta / "saldora.ini";
    fs::path subpasta = pasta / "outra pasta";

    Vitima() {
        t::gravar_arquivo(arquivo, segredo);
        ::chmod(arquivo.c_str(), modo_vitima);
        fs::create_directory(subpasta);
        t::gravar_arquivo(subpasta / nome_planilha, outra_planilha);
    }
    // Empty when nothing changed; else what did.
    std::string alteracao() const {
        if (t::ler_arquivo(arquivo) != segredo) return "o conteúdo do arquivo mudou";
        if ((modo(arquivo) & 07777) != modo_vitima) return "o modo do arquivo mudou";
        if (nomes(subpasta) != std::set<std::string>{nome_planilha}) return "a pasta mudou";
        if (t::ler_arquivo(subpasta / nome_planilha) != outra_planilha) {
            return "a planilha da outra pasta mudou";
        }
        return {};
    }
};

// The attacker: as fast as it can, moves every new entry of `pasta` (but the
// workbook itself) out of the way and puts a link to `alvo` under its name.
// As root, it drops to "nobody" first, as another local user would be.
[[noreturn]] void atacar(const fs::path& pasta, const fs::path& alvo) {
    if (::geteuid() == 0 && (::setgid(ninguem) != 0 || ::setuid(ninguem) != 0)) {
        std::_Exit(2);
    }
    std::set<std::string> vistos{".", "..", nome_planilha};
    for (unsigned long n = 0;; ++n) {
        DIR* lista = ::opendir(pasta.c_str());
        if (lista == nullptr) {
            continue;
        }
        std::vector<std::string> novos;
        while (const dirent* e = ::readdir(lista)) {
            if (!vistos.count(e->d_name)) {
                novos.emplace_back(e->d_name);
            }
        }
        ::closedir(lista);
        for (const std::string& nome : novos) {
            const std::string fora = "ataque-" + std::to_string(n) + "-" + nome;
            vistos.insert(nome);
            vistos.insert(fora);
            // Either step fails when the run got there first; the loop goes on.
            if (::rename((pasta / nome).c_str(), (pasta / fora).c_str()) == 0 &&
                ::symlink(alvo.c_str(), (pasta / nome).c_str()) != 0) {
                continue;
            }
        }
    }
}

class Atacante {
public:
    Atacante(const fs::path& pasta, const fs::path& alvo) : pid_(::fork()) {
        if (pid_ == 0) {
            atacar(pasta, alvo);
        }
    }
    ~Atacante() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    Atacante(const Atacante&) = delete;
    Atacante& operator=(const Atacante&) = delete;

private:
    pid_t pid_;
};

// The shared folder: anyone may add, rename and remove entries (no sticky bit).
struct PastaCompartilhada {
    t::PastaTemporaria pasta;
    PastaCompartilhada() { ::chmod(pasta.caminho().c_str(), 0777); }
    fs::path planilha() const { return pasta / nome_planilha; }
};

TEST(SubstituicaoArquivo, AtacanteNaPastaNaoAlcancaArquivosDeFora) {
    constexpr int execucoes = 300;
    if (const std::string motivo = t::inalcancavel_para_outros(t::PastaTemporaria().caminho());
        !motivo.empty()) {
        GTEST_SKIP() << "o atacante (nobody) não chegaria à pasta: " << motivo;
    }
    Vitima vitima;
    for (const fs::path& alvo : {vitima.arquivo, vitima.subpasta}) {
        SCOPED_TRACE(alvo.filename().string());
        PastaCompartilhada compartilhada;
        cria_planilha(dados, compartilhada.pasta.caminho().string());
        const Atacante atacante(compartilhada.pasta.caminho(), alvo);
        int gravadas = 0;
        for (int i = 1; i <= execucoes; ++i) {
            const std::string antes = t::ler_arquivo(compartilhada.planilha());
            std::string erro;
            try {
                cria_planilha(dados, compartilhada.pasta.caminho().string());
            } catch (const ErroPlanilha& e) {
                erro = e.what();
            }
            ASSERT_EQ(vitima.alteracao(), "") << "execução " << i;
            if (erro.empty()) {
                ++gravadas;
                ASSERT_TRUE(S_ISREG(modo(compartilhada.planilha()))) << "execução " << i;
                saldora::processo::verifica_pacote(compartilhada.planilha().string());
            } else {
                ASSERT_EQ(t::ler_arquivo(compartilhada.planilha()), antes)
                    << "execução " << i << " falhou (" << erro << ") e mexeu na anterior";
            }
        }
        // A run loses only when the attacker moves the private folder in the
        // instant between its creation and its opening.
        EXPECT_GT(gravadas, 0);
    }
}

// A link under the workbook's name is replaced by the new workbook, which
// takes the mode the umask gives (not the link target's); the target, file or
// folder, is untouched, and a dangling link is replaced as well.
TEST(SubstituicaoArquivo, LinkComONomeDaPlanilhaETrocadoPorArquivo) {
    Vitima vitima;
    const fs::path sumido = vitima.pasta / "sumido";
    for (const fs::path& alvo : {vitima.arquivo, vitima.subpasta, sumido}) {
        SCOPED_TRACE(alvo.filename().string());
        t::PastaTemporaria pasta;
        fs::create_symlink(alvo, pasta / nome_planilha);
        cria_planilha(dados, pasta.caminho().string());
        const mode_t m = modo(pasta / nome_planilha);
        EXPECT_TRUE(S_ISREG(m));
        EXPECT_EQ(m & 07777, modo_pela_umask());
        saldora::processo::verifica_pacote((pasta / nome_planilha).string());
        EXPECT_EQ(nomes(pasta.caminho()), std::set<std::string>{nome_planilha});
        EXPECT_EQ(vitima.alteracao(), "");
        EXPECT_FALSE(fs::exists(sumido));
    }
}

// The earlier workbook's mode passes on as read and write bits only, and only
// from a file of the same user's: our own set-id, executable file gives 0666;
// in a shared folder, another user's file (made by root for "nobody") gives
// nothing, the new workbook keeps the mode the umask gives.
TEST(SubstituicaoArquivo, ModoAnteriorSoLeituraEEscritaESoDoMesmoUsuario) {
    struct Caso {
        const char* nome;
        bool de_outro;
        mode_t anterior;
        mode_t esperado;
    };
    const Caso casos[] = {
        {"nosso, com set-id e execução", false, 06777, 0666},
        {"nosso, privado", false, 0600, 0600},
        {"de outro usuário, com set-id e execução", true, 06777, modo_pela_umask()},
        {"de outro usuário, privado", true, 0600, modo_pela_umask()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (caso.de_outro && ::geteuid() != 0) {
            continue;  // only root can make a file of another user's
        }
        PastaCompartilhada compartilhada;
        t::gravar_arquivo(compartilhada.planilha(), "anterior");
        if (caso.de_outro) {
            ASSERT_EQ(::chown(compartilhada.planilha().c_str(), ninguem, ninguem), 0);
        }
        ASSERT_EQ(::chmod(compartilhada.planilha().c_str(), caso.anterior), 0);
        cria_planilha(dados, compartilhada.pasta.caminho().string());
        EXPECT_EQ(modo(compartilhada.planilha()) & 07777, caso.esperado);
        struct stat st {};
        ASSERT_EQ(::stat(compartilhada.planilha().c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, ::geteuid());
    }
}

// Runs cria_planilha as "nobody" in a death-test child and prints its error.
[[noreturn]] void gravar_como_ninguem(const fs::path& pasta) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(ninguem) != 0 || ::setuid(ninguem) != 0) {
        std::_Exit(2);
    }
    try {
        cria_planilha(dados, pasta.string());
        std::fputs("gravada\n", stderr);
    } catch (const ErroPlanilha& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    std::_Exit(0);
}

// In a folder with the sticky bit (as /tmp), only a file's owner may replace
// it: an ordinary user's run meeting another user's workbook there says whose
// it is and what to do, and leaves it and the folder as they were. Played as
// root, whose run drops to "nobody" before it meets root's workbook.
TEST(SubstituicaoArquivo, PlanilhaDeOutroUsuarioEmPastaComStickyBit) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "só o root faz um arquivo de outro usuário";
    }
    t::PastaTemporaria pasta;
    if (const std::string motivo = t::inalcancavel_para_outros(pasta.caminho()); !motivo.empty()) {
        GTEST_SKIP() << motivo;
    }
    ASSERT_EQ(::chmod(pasta.caminho().c_str(), 01777), 0);
    t::gravar_arquivo(pasta / nome_planilha, "do root");
    EXPECT_EXIT(gravar_como_ninguem(pasta.caminho()), ::testing::ExitedWithCode(0),
                "^O arquivo conciliação.xlsx desta pasta é do usuário root, e a pasta só "
                "deixa o dono substituí-lo. Peça a root que o apague ou renomeie, ou copie os "
                "extratos para outra pasta.\n$");
    EXPECT_EQ(t::ler_arquivo(pasta / nome_planilha), "do root");
    EXPECT_EQ(nomes(pasta.caminho()), std::set<std::string>{nome_planilha});

    // Without the sticky bit the same run replaces the file.
    ASSERT_EQ(::chmod(pasta.caminho().c_str(), 0777), 0);
    EXPECT_EXIT(gravar_como_ninguem(pasta.caminho()), ::testing::ExitedWithCode(0), "^gravada\n$");
}

void envelhecer(const fs::path& p, int segundos) {
    const timespec vezes[2] = {{::time(nullptr) - segundos, 0}, {::time(nullptr) - segundos, 0}};
    ::utimensat(AT_FDCWD, p.c_str(), vezes, AT_SYMLINK_NOFOLLOW);
}

// A killed run's private folder, holding the unfinished workbook.
fs::path sobra(const t::PastaTemporaria& pasta, const std::string& nome, int idade,
               mode_t modo_pasta = 0700) {
    const fs::path p = pasta / nome;
    fs::create_directory(p);
    t::gravar_arquivo(p / nome_planilha, "incompleta");
    ::chmod(p.c_str(), modo_pasta);
    envelhecer(p, idade);
    return p;
}

// A successful write removes the private folders left by killed runs, ours
// and over an hour old; everything else of that look stays.
TEST(SubstituicaoArquivo, SobrasAntigasDaPropriaExecucaoSaoRemovidas) {
    constexpr int duas_horas = 7200;
    t::PastaTemporaria pasta;
    sobra(pasta, ".conciliação.xlsx.Ab3dE9", duas_horas);
    sobra(pasta, ".conciliação.xlsx.000000", duas_horas);
    std::set<std::string> ficam{nome_planilha};
    const auto fica = [&](const fs::path& p) { ficam.insert(p.filename().string()); };
    fica(sobra(pasta, ".conciliação.xlsx.recent", 60));                // a run going on
    fica(sobra(pasta, ".conciliação.xlsx.Abc1234", duas_horas));       // seven letters
    fica(sobra(pasta, ".conciliação.xlsx.Ab-dE9", duas_horas));        // not a letter
    fica(sobra(pasta, ".outra.xlsx.Ab3dE9", duas_horas));              // another name
    fica(sobra(pasta, ".conciliação.xlsx.aberta", duas_horas, 0755));  // not private
    const fs::path com_outro = sobra(pasta, ".conciliação.xlsx.Outro1", duas_horas);
    t::gravar_arquivo(com_outro / "notas.txt", "do usuário");  // not ours alone
    envelhecer(com_outro, duas_horas);
    fica(com_outro);
    t::gravar_arquivo(pasta / ".conciliação.xlsx.arquiv", "um arquivo, não uma pasta");
    envelhecer(pasta / ".conciliação.xlsx.arquiv", duas_horas);
    fica(pasta / ".conciliação.xlsx.arquiv");
    Vitima vitima;
    fs::create_directory_symlink(vitima.subpasta, pasta / ".conciliação.xlsx.Link00");
    envelhecer(pasta / ".conciliação.xlsx.Link00", duas_horas);
    fica(pasta / ".conciliação.xlsx.Link00");
    if (::geteuid() == 0) {
        const fs::path alheia = sobra(pasta, ".conciliação.xlsx.Alheia", duas_horas);
        ASSERT_EQ(::chown((alheia / nome_planilha).c_str(), ninguem, ninguem), 0);
        ASSERT_EQ(::chown(alheia.c_str(), ninguem, ninguem), 0);
        envelhecer(alheia, duas_horas);
        fica(alheia);
    }

    cria_planilha(dados, pasta.caminho().string());
    EXPECT_EQ(nomes(pasta.caminho()), ficam);
    EXPECT_EQ(nomes(com_outro), (std::set<std::string>{nome_planilha, "notas.txt"}));
    EXPECT_EQ(vitima.alteracao(), "");
}

// An attacker who plants the keeping name of an edited earlier workbook and
// its variants "(2)" to "(100)" does not stop the run: the earlier workbook is
// kept under a name with a random part, and nothing planted is touched.
TEST(SubstituicaoArquivo, NomesDeGuardaOcupadosNaoImpedemAGravacao) {
    t::PastaTemporaria pasta;
    t::gravar_arquivo(pasta / nome_planilha, "a planilha editada");
    const std::time_t quando = 1700000000;
    const timespec vezes[2] = {{quando, 0}, {quando, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (pasta / nome_planilha).c_str(), vezes, 0), 0);
    const std::string base = saldora::processo::nome_planilha_editada(quando);
    std::set<std::string> plantados;
    for (int n = 1; n <= 100; ++n) {
        const std::string nome =
            n == 1 ? base : base.substr(0, base.size() - 5) + " (" + std::to_string(n) + ").xlsx";
        t::gravar_arquivo(pasta / nome, "do atacante");
        plantados.insert(nome);
    }

    const std::string guardada = cria_planilha(dados, pasta.caminho().string()).guardada;
    EXPECT_FALSE(plantados.count(guardada)) << guardada;
    EXPECT_TRUE(guardada.starts_with(base.substr(0, base.size() - 5) + " (")) << guardada;
    EXPECT_EQ(t::ler_arquivo(pasta / guardada), "a planilha editada");
    for (const std::string& nome : plantados) {
        EXPECT_EQ(t::ler_arquivo(pasta / nome), "do atacante") << nome;
    }
    saldora::processo::verifica_pacote((pasta / nome_planilha).string());
}

}  // namespace

// The FAT/NTFS part below: a file system image mounted for the test, as a USB
// stick is, every file showing the mount's owner and mode.
namespace {

// An image of `tipo` ("FAT" or "NTFS") mounted at a folder of its own for
// owner `dono` with mode mask `mascara`, and unmounted at the end. FAT is the
// kernel's vfat on a loop device or, where the kernel has no vfat, exFAT
// (the FAT of today's sticks) through exfat-fuse on a loop device; NTFS is
// ntfs-3g's. `motivo()` says why it could not be, for the test to skip.
class Montagem {
public:
    Montagem(const std::string& tipo, uid_t dono, const std::string& mascara) {
        if (::geteuid() != 0) {
            motivo_ = "montar uma imagem exige root";
            return;
        }
        // The user the image is for must reach it.
        fs::permissions(raiz_.caminho(),
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::create_directory(ponto_);
        const std::string opções =
            "uid=" + std::to_string(dono) + ",gid=" + std::to_string(dono) + ",umask=" + mascara;
        const std::string ponto = ponto_.string();
        std::string falhas;
        const auto tentar = [&](const std::vector<std::string>& formatar,
                                const std::function<bool(const std::string&)>& montar) {
            const t::ResultadoComando f = executar_se_houver(formatar);
            if (f.codigo != 0) {
                falhas += formatar[0] + ": " + f.saida + " ";
                return false;
            }
            return montar(imagem_.string());
        };
        const auto montar_com = [&](std::vector<std::string> comando) {
            const t::ResultadoComando m = executar_se_houver(comando);
            if (m.codigo != 0) {
                falhas += comando[0] + ": " + m.saida + " ";
            }
            return m.codigo == 0;
        };
        if (tipo == "FAT") {
            montada_ = tentar({"mkfs.vfat", imagem_.string()}, [&](const std::string& img) {
                return montar_com({"mount", "-t", "vfat", "-o", "loop,utf8," + opções, img, ponto});
            });
            if (!montada_) {
                montada_ = tentar({"mkfs.exfat", imagem_.string()}, [&](const std::string& img) {
                    const t::ResultadoComando l =
                        executar_se_houver({"losetup", "-f", "--show", img});
                    if (l.codigo != 0) {
                        falhas += "losetup: " + l.saida;
                        return false;
                    }
                    dispositivo_ = l.saida.substr(0, l.saida.find('\n'));
                    return montar_com(
                        {"mount.exfat-fuse", "-o", "allow_other," + opções, dispositivo_, ponto});
                });
            }
        } else {
            montada_ =
                tentar({"mkntfs", "-F", "-Q", "-q", imagem_.string()}, [&](const std::string& img) {
                    return montar_com({"ntfs-3g", "-o", opções, img, ponto});
                });
        }
        if (!montada_) {
            motivo_ = "não foi possível montar uma imagem " + tipo + " (" + falhas + ")";
        }
    }
    ~Montagem() {
        if (montada_) {
            t::executar({"umount", ponto_.string()}, true);
        }
        if (!dispositivo_.empty()) {
            t::executar({"losetup", "-d", dispositivo_}, true);
        }
    }
    Montagem(const Montagem&) = delete;
    Montagem& operator=(const Montagem&) = delete;

    const std::string& motivo() const { return motivo_; }
    const fs::path& ponto() const { return ponto_; }

private:
    static t::ResultadoComando executar_se_houver(const std::vector<std::string>& comando) {
        for (const char* pasta : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
            if (fs::exists(std::string(pasta) + comando[0])) {
                std::vector<std::string> c = comando;
                c[0] = pasta + c[0];
                return t::executar(c, true);
            }
        }
        return {127, comando[0] + " não está instalado"};
    }

    // A fresh image file of 32 MiB.
    static fs::path imagem_vazia(const fs::path& caminho) {
        t::gravar_arquivo(caminho, "");
        fs::resize_file(caminho, std::uintmax_t{32} << 20);
        return caminho;
    }

    t::PastaTemporaria raiz_;
    fs::path ponto_ = raiz_ / "ponto";
    fs::path imagem_ = imagem_vazia(raiz_ / "imagem");
    std::string dispositivo_;
    bool montada_ = false;
    std::string motivo_;
};

// Runs cria_planilha on `pasta` in a child process as `usuario`, with a
// temporary folder of its own (`tmp`, given to that user); returns the error's
// text, empty on success.
std::string gravar_como(uid_t usuario, const fs::path& pasta, const fs::path& tmp) {
    int tubo[2];
    if (::pipe(tubo) != 0) {
        return "pipe";
    }
    if (::chown(tmp.c_str(), usuario, usuario) != 0 || ::chmod(tmp.c_str(), 0700) != 0) {
        return "chown";
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tubo[0]);
        ::setenv("TMPDIR", tmp.c_str(), 1);
        if (usuario != ::geteuid() && (::setgid(usuario) != 0 || ::setuid(usuario) != 0)) {
            std::_Exit(2);
        }
        std::string erro;
        try {
            cria_planilha(dados, pasta.string());
        } catch (const std::exception& e) {
            erro = e.what();
            if (erro.empty()) {
                erro = "?";
            }
        }
        (void)!::write(tubo[1], erro.data(), erro.size());
        std::_Exit(0);
    }
    ::close(tubo[1]);
    std::string erro;
    char bloco[256];
    for (ssize_t n; (n = ::read(tubo[0], bloco, sizeof bloco)) > 0;) {
        erro.append(bloco, static_cast<std::size_t>(n));
    }
    ::close(tubo[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "o processo filho falhou";
    }
    return erro;
}

// On a FAT or NTFS stick, as root and as the ordinary user the stick is
// mounted for: the workbook takes the earlier one's place (kept beside it,
// as no workbook of this program); a killed run's leftover
// of an hour (the empty folder the earlier program left at every try, too)
// is swept, a recent one stays; the writer's local folder is gone. A try that
// fails (a folder holds the workbook's name) leaves nothing behind.
TEST(SubstituicaoArquivo, GravaEmFatENtfsSemPermissoesUnix) {
    constexpr int duas_horas = 7200;
    std::string puladas;
    for (const std::string tipo : {"FAT", "NTFS"}) {
        for (const uid_t usuario : {uid_t{0}, ninguem}) {
            SCOPED_TRACE(tipo + " como " + std::to_string(usuario));
            const Montagem montagem(tipo, usuario, "022");
            if (!montagem.motivo().empty()) {
                puladas += montagem.motivo() + "\n";
                continue;
            }
            const fs::path pasta = montagem.ponto();
            if (const std::string motivo = t::inalcancavel_para_outros(pasta / nome_planilha);
                usuario != 0 && !motivo.empty()) {
                puladas += motivo + "\n";
                continue;
            }
            t::gravar_arquivo(pasta / nome_planilha, "anterior");
            fs::create_directory(pasta / ".conciliação.xlsx.Ab3dE9");
            envelhecer(pasta / ".conciliação.xlsx.Ab3dE9", duas_horas);
            fs::create_directory(pasta / ".conciliação.xlsx.recent");
            t::PastaTemporaria tmp;

            EXPECT_EQ(gravar_como(usuario, pasta, tmp.caminho()), "");
            saldora::processo::verifica_pacote((pasta / nome_planilha).string());
            // The earlier file is no workbook this program wrote: it is kept.
            std::set<std::string> presentes = nomes(pasta);
            EXPECT_EQ(std::erase_if(presentes,
                                    [](const std::string& n) {
                                        return n.starts_with("conciliação (editada em ");
                                    }),
                      1u);
            EXPECT_EQ(presentes,
                      (std::set<std::string>{nome_planilha, ".conciliação.xlsx.recent"}));
            for (const std::string& n : nomes(pasta)) {
                if (n.starts_with("conciliação (editada em ")) {
                    fs::remove(pasta / n);
                }
            }
            EXPECT_TRUE(nomes(tmp.caminho()).empty());

            fs::remove(pasta / nome_planilha);
            fs::create_directory(pasta / nome_planilha);
            t::gravar_arquivo(pasta / nome_planilha / "x", "ocupa o nome");
            EXPECT_NE(gravar_como(usuario, pasta, tmp.caminho()), "");
            EXPECT_EQ(nomes(pasta),
                      (std::set<std::string>{nome_planilha, ".conciliação.xlsx.recent"}));
            EXPECT_TRUE(nomes(tmp.caminho()).empty());
        }
    }
}

// NTFS has links: on a stick everybody may write to (ntfs-3g's own default),
// an attacker swapping every new entry for a link to the victim's files
// reaches none of them, and a link under the workbook's name is replaced.
TEST(SubstituicaoArquivo, AtacanteNoNtfsNaoAlcancaArquivosDeFora) {
    constexpr int execucoes = 50;
    const Montagem montagem("NTFS", 0, "000");
    if (!montagem.motivo().empty()) {
        GTEST_SKIP() << montagem.motivo();
    }
    const fs::path pasta = montagem.ponto();
    if (const std::string motivo = t::inalcancavel_para_outros(pasta / nome_planilha);
        !motivo.empty()) {
        GTEST_SKIP() << "o atacante (nobody) não chegaria à pasta: " << motivo;
    }
    Vitima vitima;
    fs::create_symlink(vitima.arquivo, pasta / nome_planilha);
    cria_planilha(dados, pasta.string());
    EXPECT_TRUE(S_ISREG(modo(pasta / nome_planilha)));
    EXPECT_EQ(vitima.alteracao(), "");

    const Atacante atacante(pasta, vitima.arquivo);
    int gravadas = 0;
    for (int i = 1; i <= execucoes; ++i) {
        try {
            cria_planilha(dados, pasta.string());
            ++gravadas;
        } catch (const ErroPlanilha&) {
        }
        ASSERT_EQ(vitima.alteracao(), "") << "execução " << i;
    }
    EXPECT_GT(gravadas, 0);
}

// A killed run's copy of a workbook in the local temporary folder (where the
// writer works for a stick without owners) is this user's and private: the
// next run of the same user removes it once it is an hour old, whatever
// folder that run writes to; another user's, a recent one, or one holding
// anything else stays. As root and as an ordinary user.
TEST(SubstituicaoArquivo, SobrasNaPastaTemporariaSaoRemovidas) {
    constexpr int duas_horas = 7200;
    const std::vector<uid_t> usuarios =
        ::geteuid() == 0 ? std::vector<uid_t>{0, ninguem} : std::vector<uid_t>{::geteuid()};
    for (const uid_t usuario : usuarios) {
        SCOPED_TRACE("como " + std::to_string(usuario));
        t::PastaTemporaria pasta;
        ASSERT_EQ(::chmod(pasta.caminho().c_str(), 0777), 0);
        t::PastaTemporaria tmp;
        const auto deixada = [&](const std::string& nome, uid_t dono, int idade) {
            const fs::path p = tmp / nome;
            fs::create_directory(p);
            t::gravar_arquivo(p / nome_planilha, "cópia privada da planilha");
            EXPECT_EQ(::chown((p / nome_planilha).c_str(), dono, dono), 0);
            EXPECT_EQ(::chown(p.c_str(), dono, dono), 0);
            ::chmod(p.c_str(), 0700);
            envelhecer(p, idade);
            return p.filename().string();
        };
        deixada("saldora-planilha-Ab3dE9", usuario, duas_horas);
        std::set<std::string> ficam{deixada("saldora-planilha-recent", usuario, 60)};
        const fs::path com_outro = tmp / deixada("saldora-planilha-Outro1", usuario, duas_horas);
        t::gravar_arquivo(com_outro / "outro", "");
        ASSERT_EQ(::chown((com_outro / "outro").c_str(), usuario, usuario), 0);
        envelhecer(com_outro, duas_horas);
        ficam.insert(com_outro.filename().string());
        if (usuario == 0) {
            ficam.insert(deixada("saldora-planilha-Alheia", ninguem, duas_horas));
        }

        EXPECT_EQ(gravar_como(usuario, pasta.caminho(), tmp.caminho()), "");
        EXPECT_EQ(nomes(tmp.caminho()), ficam);
    }
}

// On a stick without owners anyone may swap the file in the folder made
// beside the workbook while the earlier workbook is read (a step an attacker
// can lengthen with a heavy workbook): the check right before the rename
// still sees the swap, and the attacker's file never takes the name.
TEST(SubstituicaoArquivo, TrocaNoPenDriveDuranteALeituraDaAnteriorERecusada) {
    const Montagem montagem("FAT", 0, "000");
    if (!montagem.motivo().empty()) {
        GTEST_SKIP() << montagem.motivo();
    }
    const fs::path pasta = montagem.ponto();
    t::gravar_arquivo(pasta / nome_planilha, "anterior");
    t::PastaTemporaria tmp;
    ::setenv("TMPDIR", tmp.caminho().c_str(), 1);
    std::string erro;
    {
        SubstituicaoArquivo arquivo(pasta.string(), nome_planilha);
        arquivo.criar();
        t::gravar_arquivo(arquivo.provisorio(), "a planilha nova");
        const auto trocar = [&](const saldora::processo::ArquivoAnterior&) {
            for (const std::string& n : nomes(pasta)) {
                if (n.starts_with(".conciliação.xlsx.")) {
                    t::gravar_arquivo(pasta / "do atacante", "do atacante");
                    fs::rename(pasta / "do atacante", pasta / n / nome_planilha);
                }
            }
            return std::string();
        };
        try {
            arquivo.concluir(trocar);
        } catch (const std::system_error& e) {
            erro = e.code().message();
        }
    }
    ::unsetenv("TMPDIR");
    EXPECT_EQ(erro, std::strerror(EPERM));
    EXPECT_EQ(t::ler_arquivo(pasta / nome_planilha), "anterior");
}

}  // namespace
