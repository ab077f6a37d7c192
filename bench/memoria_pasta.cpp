// memoria_pasta PASTA: runs the folder run on the folder, as Executar does,
// and prints the peak resident memory of this process alone and of its
// largest reader process, in kB; then one line per PDF left out, with the
// reason.
#include <sys/resource.h>

#include <iostream>
#include <string>

#include "processo/leitura_pasta.hpp"

namespace {

// Tells of the PDFs left out only.
class Motivos : public saldora::processo::ObservadorPasta {
public:
    void registro(const std::string&, const saldora::processo::InfExtraida&) override {}
    void sem_registro(const std::string&) override {}
    void ignorado(const std::string& nome, const std::string& motivo) override {
        linhas += nome + ": " + motivo + "\n";
    }
    std::string linhas;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "uso: memoria_pasta PASTA\n";
        return 2;
    }
    Motivos motivos;
    const bool gerada = saldora::processo::ler_arquivos_pdf(argv[1], &motivos);
    rusage proprio{};
    rusage leitores{};
    ::getrusage(RUSAGE_SELF, &proprio);
    ::getrusage(RUSAGE_CHILDREN, &leitores);
    std::cout << proprio.ru_maxrss << ' ' << leitores.ru_maxrss << '\n' << motivos.linhas;
    return gerada ? 0 : 1;
}
