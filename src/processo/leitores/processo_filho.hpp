// Child processes for the PDF readers, behind one interface: the POSIX and
// Windows platform files start, feed, read, kill and wait for them, and find
// this program's own executable.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

namespace saldora::processo {

// A running program whose standard input and output are pipes to this
// process; its standard error is this process's.
class ProcessoFilho {
public:
    // Starts `executável` without arguments. Throws std::system_error when
    // it cannot be started.
    explicit ProcessoFilho(const std::filesystem::path& executável);
    // Kills the child if it still runs and waits for its end. Only once no
    // thread is inside ler().
    ~ProcessoFilho();
    ProcessoFilho(const ProcessoFilho&) = delete;
    ProcessoFilho& operator=(const ProcessoFilho&) = delete;

    // Writes all of `bytes` to the child's input; false once the child is
    // gone.
    bool escrever(std::string_view bytes);

    // The same, with the open file `arquivo` (a POSIX descriptor, -1 for
    // none) passed along with the first byte; the child receives a
    // descriptor of its own for that very file.
    bool escrever(std::string_view bytes, int arquivo);

    // Blocks until the child writes and returns how many bytes it read, 0
    // once the child's output is closed (the child ended) or matar() was
    // called, even while a process the child started holds its output open.
    // One other thread may call it while this one calls escrever() and
    // matar().
    std::size_t ler(char* destino, std::size_t tamanho);

    // Ends the child at once; ler() then returns 0.
    void matar();

private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};

// The program `nome` in the folder of this program's executable ("nome.exe"
// on Windows).
std::filesystem::path executável_vizinho(std::string_view nome);

// How many processors this process may run on; at least 1.
unsigned processadores_disponíveis();

}  // namespace saldora::processo
