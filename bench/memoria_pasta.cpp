// memoria_pasta PASTA: runs the folder run on the folder, as Executar does,
// and prints the peak resident memory of this process alone and of its
// largest reader process, in kB.
#include <sys/resource.h>

#include <iostream>

#include "processo/leitura_pasta.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "uso: memoria_pasta PASTA\n";
        return 2;
    }
    const bool gerada = saldora::processo::ler_arquivos_pdf(argv[1]);
    rusage proprio{};
    rusage leitores{};
    ::getrusage(RUSAGE_SELF, &proprio);
    ::getrusage(RUSAGE_CHILDREN, &leitores);
    std::cout << proprio.ru_maxrss << ' ' << leitores.ru_maxrss << '\n';
    return gerada ? 0 : 1;
}
