// Loading the OCR module with dlopen, from the folder "ocr" beside the
// running executable. The library's OpenMP threads are held to one before
// it loads: the readers already run one per processor.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "processo/ocr/modulo_dinamico.hpp"

namespace saldora::processo::ocr {

namespace {

std::string erro_dl() {
    const char* erro = ::dlerror();
    return erro != nullptr ? erro : "erro desconhecido";
}

}  // namespace

ModuloDinamico::ModuloDinamico(const std::string& nome) {
    ::setenv("OMP_THREAD_LIMIT", "1", 1);
    const std::filesystem::path caminho =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ocr" / (nome + ".so");
    módulo_ = ::dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (módulo_ == nullptr) {
        throw std::runtime_error(erro_dl());
    }
}

ModuloDinamico::~ModuloDinamico() { ::dlclose(módulo_); }

void* ModuloDinamico::símbolo(const char* nome) const {
    void* endereço = ::dlsym(módulo_, nome);
    if (endereço == nullptr) {
        throw std::runtime_error(erro_dl());
    }
    return endereço;
}

std::string pasta_dados_ocr() { return {}; }

const char* destino_mensagens_ocr() { return "/dev/null"; }

}  // namespace saldora::processo::ocr
