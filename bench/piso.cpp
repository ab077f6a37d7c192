// piso N PASTA: the floor the folder run is measured against. N processes
// take the ".pdf" files of the folder one at a time from a shared counter
// and extract each page's text with bare poppler (raw order, UTF-8), with
// nothing else: no protocol, no recognition, no workbook. Prints how many
// files and bytes of text. POSIX only.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poppler-document.h>
#include <poppler-page.h>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

struct Comum {
    std::atomic<std::size_t> próximo{0};
    std::atomic<std::size_t> bytes{0};
};

std::size_t extrair(const std::filesystem::path& arquivo) {
    std::ifstream entrada(arquivo, std::ios::binary);
    std::vector<char> dados((std::istreambuf_iterator<char>(entrada)),
                            std::istreambuf_iterator<char>());
    const std::unique_ptr<poppler::document> doc(
        poppler::document::load_from_raw_data(dados.data(), static_cast<int>(dados.size())));
    if (!doc || doc->is_locked()) {
        return 0;
    }
    std::size_t bytes = 0;
    for (int i = 0; i < doc->pages(); ++i) {
        const std::unique_ptr<poppler::page> página(doc->create_page(i));
        if (página) {
            bytes +=
                página->text(poppler::rectf(), poppler::page::raw_order_layout).to_utf8().size();
        }
    }
    return bytes;
}

void sem_mensagens(const std::string&, void*) {}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "uso: piso N PASTA\n");
        return 2;
    }
    const int n = std::atoi(argv[1]);
    std::vector<std::filesystem::path> arquivos;
    for (const auto& entrada : std::filesystem::directory_iterator(argv[2])) {
        if (entrada.path().filename().string().ends_with(".pdf")) {
            arquivos.push_back(entrada.path());
        }
    }
    void* memória =
        ::mmap(nullptr, sizeof(Comum), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memória == MAP_FAILED) {
        std::perror("mmap");
        return 1;
    }
    auto* comum = new (memória) Comum;
    poppler::set_debug_error_function(sem_mensagens, nullptr);
    for (int p = 0; p < n; ++p) {
        if (::fork() == 0) {
            for (std::size_t i; (i = comum->próximo++) < arquivos.size();) {
                comum->bytes += extrair(arquivos[i]);
            }
            std::_Exit(0);
        }
    }
    for (int p = 0; p < n; ++p) {
        ::wait(nullptr);
    }
    std::printf("%zu arquivo(s), %zu bytes de texto\n", arquivos.size(), comum->bytes.load());
    return 0;
}
