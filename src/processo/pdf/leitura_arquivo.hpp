// Reads a whole file that must be a regular file of bounded size: opened once,
// checked on its descriptor before a byte is read, and read up to the size
// seen then, so a device, a pipe, a /proc file or a huge sparse file named
// ".pdf" costs nothing. A symbolic link is not followed: in a shared folder
// anyone could plant one naming another user's private file. The platform files
// (leitura_arquivo_posix.cpp, _windows.cpp) implement it over the bounded read
// of leitura_arquivo.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace saldora::processo {

struct LeituraArquivo {
    enum class Falha {
        nenhuma,
        estado,         // the file's state cannot be had (missing...): see `sistema`
        nao_regular,    // a folder, pipe, device...
        link,           // a symbolic link (or, on Windows, a junction)
        abertura,       // it exists but cannot be opened (no permission...)
        grande_demais,  // larger than `limite`
        leitura,        // a read failed
    };
    Falha falha = Falha::nenhuma;
    std::string sistema;  // the system's text for Falha::estado
    std::vector<char> bytes;

    // A read that failed for `motivo` (with the system's text for `estado`).
    static LeituraArquivo falhou(Falha motivo, std::string sistema = {}) {
        LeituraArquivo resultado;
        resultado.falha = motivo;
        resultado.sistema = std::move(sistema);
        return resultado;
    }
};

// Why a file could not be read, as the run's report words it ("é um link;
// copie o arquivo para a pasta"); empty when it was read. Apart from the PDF
// reader, so that the folder run, which only opens files, does not load it.
std::string motivo_leitura(const LeituraArquivo& leitura);

// The bytes of the regular file at `caminho` (UTF-8), at most `limite` of them.
LeituraArquivo ler_arquivo_regular(const std::string& caminho, std::size_t limite);

// The bytes of the file open as `fd` (POSIX), at most `limite`, checked on the
// descriptor as above. Windows hands no descriptors: there it fails.
LeituraArquivo ler_descritor_regular(int fd, std::size_t limite);

// Inside pdf, for the platform files: reads an open file of `tamanho` bytes
// (its size when it was checked) unless that passes `limite`, through `ler`,
// which fills up to `quantos` bytes at `destino` from offset `posicao` and
// gives how many it read, 0 at the end (the file shrank since) or a negative
// number on failure.
using LerPedaco =
    std::function<long long(char* destino, std::size_t quantos, unsigned long long posicao)>;
LeituraArquivo ler_ate_o_tamanho(unsigned long long tamanho, std::size_t limite,
                                 const LerPedaco& ler);

}  // namespace saldora::processo
