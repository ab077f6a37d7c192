// extrair_pasta PASTA: extracts the text of every ".pdf" of the folder, as the
// folder run lists them, and does nothing else; prints how many files and
// characters it read. It allocates as the reader does.
#include <cstddef>
#include <filesystem>
#include <iostream>
#include <string>

#include "processo/leitores/alocador/alocador_leitor.hpp"
#include "processo/pdf/extracao_texto.hpp"

int main(int argc, char** argv) {
    saldora::processo::leitor::usar_alocador_do_leitor();
    if (argc != 2) {
        std::cerr << "uso: extrair_pasta PASTA\n";
        return 2;
    }
    std::size_t arquivos = 0;
    std::size_t falhas = 0;
    std::size_t bytes = 0;
    for (const auto& entrada : std::filesystem::directory_iterator(argv[1])) {
        const std::string nome = entrada.path().filename().string();
        if (!nome.ends_with(".pdf")) {
            continue;
        }
        ++arquivos;
        try {
            bytes += saldora::processo::extração_texto(entrada.path().string()).size();
        } catch (const saldora::processo::ErroExtracao&) {
            ++falhas;
        }
    }
    std::cout << arquivos << " arquivo(s), " << falhas << " falha(s), " << bytes
              << " bytes de texto\n";
    return 0;
}
