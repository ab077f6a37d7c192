// saldora-leitor-teste: the PDF reader with test hooks chosen by the file's
// name, for the folder run's tests. Never installed. A name starting with
//   pendura_abrindo  hangs before the PDF is opened,
//   pendura_pagina   hangs after its first page,
//   lento            takes 40 ms more over each page,
//   aborta           aborts the process,
//   tagarela         sends a frame of an unknown kind first,
//   memoria          allocates 64 MiB blocks without end (the reader's
//                    memory limit stops it),
//   banca            announces as many pages as the file's size allows,
//                    reports them all at once and hangs,
//   inunda_paginas   announces 4,294,967,295 pages and reports pages
//                    without end,
//   inunda_texto     opens a document of no pages and sends text without end,
//   neto             starts a process that keeps the output open for ten
//                    minutes (its id in "<file>.pid") and hangs,
//   demora_pagina    takes 1.5 s over its first page,
//   par              takes the next request too and answers both with a
//                    reason ("primeiro", "segundo") in one write, then ends,
//   quem_le          writes into "<file>.leitor" a token of the reader
//                    process, the same for every file it reads,
//   modulos          writes into "<file>.modulos" "ocr" when the OCR module
//                    is loaded in the reader, "sem ocr" otherwise;
// any other file is read as by saldora-leitor.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "modulo_carregado.hpp"
#include "neto_leitor.hpp"
#include "processo/leitores/alocador/alocador_leitor.hpp"
#include "processo/leitores/leitor.hpp"
#include "processo/leitores/protocolo/protocolo_leitor.hpp"

namespace {

bool comeca(const std::string& caminho, const char* prefixo) {
    return std::filesystem::path(caminho).filename().string().starts_with(prefixo);
}

[[noreturn]] void pendurar() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
}

namespace l = saldora::processo::leitor;

void enviar(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

[[noreturn]] void sem_fim(const std::string& quadro) {
    for (;;) {
        enviar(quadro);
    }
}

void banca(const std::string& caminho) {
    const auto páginas = static_cast<std::uint32_t>(std::filesystem::file_size(caminho) / 4);
    std::string quadros = l::quadro_aberto(páginas);
    for (std::uint32_t i = 0; i < páginas; ++i) {
        quadros += l::quadro('P');
    }
    enviar(quadros);
    pendurar();
}

}  // namespace

int main() {
    saldora::processo::leitor::usar_alocador_do_leitor();
    saldora::processo::leitor::Ganchos ganchos;
    ganchos.antes_de_ler = [](const std::string& caminho) {
        if (comeca(caminho, "pendura_abrindo")) {
            pendurar();
        }
        if (comeca(caminho, "aborta")) {
            std::abort();
        }
        if (comeca(caminho, "memoria")) {
            std::vector<std::unique_ptr<char[]>> blocos;
            for (;;) {
                blocos.push_back(std::make_unique_for_overwrite<char[]>(std::size_t{64} << 20));
            }
        }
        if (comeca(caminho, "banca")) {
            banca(caminho);
        }
        if (comeca(caminho, "inunda_paginas")) {
            enviar(l::quadro_aberto(UINT32_MAX));
            std::string páginas;
            for (int i = 0; i < 1000; ++i) {
                páginas += l::quadro('P');
            }
            sem_fim(páginas);
        }
        if (comeca(caminho, "inunda_texto")) {
            enviar(l::quadro_aberto(0));
            sem_fim(l::quadro('T', std::string(l::máximo_pedaço, 'a')));
        }
        if (comeca(caminho, "neto")) {
            deixar_neto(caminho + ".pid");
            pendurar();
        }
        if (comeca(caminho, "par")) {
            unsigned char tamanho[4];
            std::string próximo;
            if (std::fread(tamanho, 1, 4, stdin) == 4) {
                próximo.resize(tamanho[0] | (std::size_t{tamanho[1]} << 8));
                (void)!std::fread(próximo.data(), 1, próximo.size(), stdin);
            }
            enviar(l::quadro('E', "primeiro") + l::quadro('E', "segundo"));
            std::exit(0);
        }
        if (comeca(caminho, "quem_le")) {
            static const std::string token = std::to_string(std::random_device{}());
            std::ofstream(std::filesystem::path(caminho + ".leitor")) << token;
        }
        if (comeca(caminho, "modulos")) {
            std::ofstream(std::filesystem::path(caminho + ".modulos"))
                << (modulo_carregado("saldora-ocr") ? "ocr" : "sem ocr");
        }
        if (comeca(caminho, "tagarela")) {
            std::fwrite("Z\0\0\0\0", 1, 5, stdout);
        }
    };
    ganchos.depois_da_página = [](const std::string& caminho, int lidas) {
        if (lidas == 1 && comeca(caminho, "pendura_pagina")) {
            pendurar();
        }
        if (lidas == 1 && comeca(caminho, "demora_pagina")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        }
        if (comeca(caminho, "lento")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    };
    return saldora::processo::leitor::principal(SALDORA_LIMITE_MEMORIA_LEITOR, &ganchos);
}
