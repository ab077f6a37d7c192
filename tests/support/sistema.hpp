// What tests need of the operating system, on POSIX (sistema_posix.cpp) and
// on Windows under Wine (sistema_windows.cpp): unique folders, running the
// Linux-side tools (Python and its scripts) and the programs under test,
// environment variables, dropping root for a child, closed and silent loopback
// ports, loopback sockets and a file size limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/arquivos.hpp"

namespace saldora::teste {

// True in the Windows build. Windows has no POSIX permission bits (only a
// read-only attribute, which folders ignore), no file size limit of a
// process and no locales in the C library the program uses.
extern const bool no_windows;

// Creates a new folder "<prefixo>-XXXXXX" under the temporary folder.
std::filesystem::path criar_pasta_unica(std::string_view prefixo);

struct ResultadoComando {
    int codigo = -1;
    std::string saida;
};

// Runs `argumentos` (the program first, no shell) and returns its exit status
// and standard output, with its standard error too when `juntar_erro`. On
// Windows a Unix path not ending in ".exe" is a Linux program, run by Wine.
ResultadoComando executar(const std::vector<std::string>& argumentos, bool juntar_erro = false);

// A path as the Linux-side tools see it (on Windows under Wine, its Unix path).
std::string caminho_de_ferramenta(const std::filesystem::path& caminho);

void definir_variavel(const char* nome, const std::string& valor);

int id_processo();

// When the process is root, whom permissions do not stop, gives the folder
// `pasta` and everything in it to the unprivileged user "nobody" and goes on
// as that user, for good: for a test's child process. Does nothing for any
// other user (and on Windows). False when the change failed.
bool continuar_sem_privilegios(const std::filesystem::path& pasta);

// When the process is root (whose test then runs something as another
// user): why that user could not reach `caminho`, naming the first folder
// on its way that others may not enter; empty when they may enter every one,
// and for any other user (and on Windows).
std::string inalcancavel_para_outros(const std::filesystem::path& caminho);

// Copies of `arquivos` (programs keep their execute bits) in a folder of mode
// 0755 that the test makes in the system's temporary folder and removes at
// its end: another user runs them whatever the modes of the folders above
// the build tree. `motivo()` says why that user cannot reach them after all
// (inalcancavel_para_outros), empty when it can.
class CopiasAlcancaveis {
public:
    explicit CopiasAlcancaveis(const std::vector<std::filesystem::path>& arquivos);
    std::filesystem::path operator/(std::string_view nome) const { return pasta_ / nome; }
    const std::string& motivo() const { return motivo_; }

private:
    PastaTemporaria pasta_{"saldora-copias"};
    std::string motivo_;
};

// Ends the process `pid` at once (one the test itself caused to start).
void encerrar_processo(int pid);

// Makes every later write past `bytes` in a file fail, as on a full disk;
// false where the system has no such limit.
bool limitar_tamanho_arquivos(std::uintmax_t bytes);

// Caps the process's address space at `bytes`; false where the system has no
// such limit.
bool limitar_memoria(std::uintmax_t bytes);

// A loopback port bound for the whole process and never listening: a
// connection attempt to it is refused at once.
int porta_fechada();

// A loopback port that listens for the whole process and never accepts: its
// queue of connections is kept full, so a new connection attempt gets no
// answer to its first packet and waits.
int porta_sem_aceite();

// A loopback port that listens for the whole process and takes connections
// (the system completes them) but never reads or answers.
int porta_sem_resposta();

// Loopback TCP sockets for the relays of tests; -1 is no socket.
using Soquete = std::intptr_t;
// A socket on 127.0.0.1 at a free port, written to `porta`, listening with a
// queue of `fila` (bound only, never listening, when `fila` is negative).
Soquete ouvir_loopback(int& porta, int fila = 16);
// The same listener created as another user ("nobody"), where the process is
// root on POSIX; -1 anywhere else.
Soquete ouvir_loopback_de_outro(int& porta);
Soquete aceitar(Soquete ouvinte);
Soquete conectar_loopback(int porta);
// A connection to 127.0.0.1:`porta` started without waiting for it (the
// socket does not block); -1 when there is no socket.
Soquete iniciar_conexao_loopback(int porta);
// Waits up to `ms` milliseconds for data (or an end) on `a` and on `b` (which
// may be -1); bit 0 set when `a` is readable, bit 1 when `b` is, -1 on error.
int esperar_dados(Soquete a, Soquete b, int ms);
// The bytes read; 0 or less once the peer closed or on error.
long receber(Soquete soquete, char* dados, std::size_t tamanho);
bool enviar(Soquete soquete, const char* dados, std::size_t tamanho);
void fechar_soquete(Soquete soquete);

}  // namespace saldora::teste
