// saldora-leitor-teste: the PDF reader with test hooks chosen by the file's
// name, for the folder run's tests. Never installed. A name starting with
//   pendura_abrindo  hangs before the PDF is opened,
//   pendura_pagina   hangs after its first page,
//   aborta           aborts the process,
//   tagarela         sends a frame of an unknown kind first,
//   memoria          allocates 64 MiB blocks without end (the reader's
//                    memory limit stops it);
// any other file is read as by saldora-leitor.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "processo/leitores/leitor.hpp"

namespace {

bool comeca(const std::string& caminho, const char* prefixo) {
    return std::filesystem::path(caminho).filename().string().starts_with(prefixo);
}

[[noreturn]] void pendurar() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
}

}  // namespace

int main() {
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
        if (comeca(caminho, "tagarela")) {
            std::fwrite("Z\0\0\0\0", 1, 5, stdout);
        }
    };
    ganchos.depois_da_pagina = [](const std::string& caminho, int lidas) {
        if (lidas == 1 && comeca(caminho, "pendura_pagina")) {
            pendurar();
        }
    };
    return saldora::processo::leitor::principal(SALDORA_LIMITE_MEMORIA_LEITOR, &ganchos);
}
