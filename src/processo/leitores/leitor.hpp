// The PDF reader process: reads requests from standard input, one PDF at a
// time, and answers each on standard output (see protocolo_leitor.hpp) until
// its input closes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace saldora::processo::leitor {

// Where the test build of the reader steps in to hang, crash or misbehave
// on given files. The shipped reader passes none.
struct Ganchos {
    // Before the PDF at `caminho` is read.
    std::function<void(const std::string& caminho)> antes_de_ler;
    // After page `lidas` (1 for the first) of that PDF.
    std::function<void(const std::string& caminho, int lidas)> depois_da_página;
};

// The reader's whole life; returns its exit status. `limite_memoria` as for
// preparar_processo.
int principal(std::uint64_t limite_memoria, const Ganchos* ganchos = nullptr);

}  // namespace saldora::processo::leitor
