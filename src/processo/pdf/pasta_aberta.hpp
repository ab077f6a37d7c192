// The folder a run works in, opened once. Its listing, the statements opened
// in it and the path the workbook is written through all reach that very
// folder, whatever is renamed or swapped under its name meanwhile. The
// platform files (pasta_aberta_posix.cpp, _windows.cpp) implement it: on
// POSIX every step goes through the folder's descriptor and each statement is
// opened relative to it without following a link; on Windows the folder is
// held open without delete sharing, so neither it nor a folder above it can
// be renamed or removed while the run holds it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "processo/pdf/leitura_arquivo.hpp"

namespace saldora::processo {

// A statement opened by the run, to be handed to a reader: its descriptor on
// POSIX. On Windows it holds nothing, and the reader opens the path.
class ArquivoAberto {
public:
    ArquivoAberto() = default;
    explicit ArquivoAberto(int fd) : fd_(fd) {}
    ~ArquivoAberto();
    ArquivoAberto(const ArquivoAberto&) = delete;
    ArquivoAberto& operator=(const ArquivoAberto&) = delete;
    ArquivoAberto(ArquivoAberto&& outro) noexcept;
    ArquivoAberto& operator=(ArquivoAberto&& outro) noexcept;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// What opening one statement gave: the file and its size, or why not.
struct AberturaArquivo {
    ArquivoAberto arquivo;
    LeituraArquivo::Falha falha = LeituraArquivo::Falha::nenhuma;
    std::string sistema;  // the system's text for Falha::estado
    std::uint64_t tamanho = 0;
    bool tamanho_conhecido = false;
};

struct EntradaPasta {
    std::string nome;
    bool arquivo_regular = false;  // following a link, for what the run reports
};

class PastaAberta {
public:
    // Opens the folder at `caminho` (UTF-8). Throws std::system_error with
    // the system's text (not a folder, no permission, missing).
    explicit PastaAberta(const std::string& caminho);
    ~PastaAberta();
    PastaAberta(const PastaAberta&) = delete;
    PastaAberta& operator=(const PastaAberta&) = delete;

    // The names of its entries, "." and ".." aside, in the listing's order.
    // Throws std::system_error.
    std::vector<EntradaPasta> listar() const;

    // Opens the regular file `nome` of this folder for reading, never through
    // a link, and never a device or a pipe.
    AberturaArquivo abrir(const std::string& nome) const;

    // The path of `nome` in the folder as chosen: for the reader's messages
    // and, on Windows, for the reader to open.
    std::string caminho_de(const std::string& nome) const;

    // A path that leads to this very folder while it is open, to write in it:
    // its descriptor's path in /proc on Linux, the chosen path on Windows.
    std::string acesso() const;

private:
    std::string caminho_;
    std::intptr_t nativo_ = -1;
};

}  // namespace saldora::processo
