// Loading the OCR module with LoadLibraryEx from the program's folder, its
// own DLLs (Tesseract, leptonica) found beside it; the language data in
// "tessdata" there too. OpenMP threads, where the library has them, are held
// to one: the readers already run one per processor.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "common/texto/caminho_utf8.hpp"
#include "processo/ocr/modulo_dinamico.hpp"

namespace saldora::processo::ocr {

namespace {

std::filesystem::path pasta_do_programa() {
    std::wstring caminho(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            ::GetModuleFileNameW(nullptr, caminho.data(), static_cast<DWORD>(caminho.size()));
        if (n == 0) {
            throw std::runtime_error("GetModuleFileNameW falhou");
        }
        if (n < caminho.size()) {
            caminho.resize(n);
            return std::filesystem::path(caminho).parent_path();
        }
        caminho.resize(caminho.size() * 2);
    }
}

std::string erro_windows(const char* onde) {
    return std::string(onde) + " falhou (erro " + std::to_string(::GetLastError()) + ")";
}

}  // namespace

ModuloDinamico::ModuloDinamico(const std::string& nome) {
    ::_putenv_s("OMP_THREAD_LIMIT", "1");
    const std::filesystem::path caminho = pasta_do_programa() / caminho_utf8(nome + ".dll");
    módulo_ = ::LoadLibraryExW(caminho.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (módulo_ == nullptr) {
        throw std::runtime_error(erro_windows("LoadLibraryExW"));
    }
}

ModuloDinamico::~ModuloDinamico() { ::FreeLibrary(static_cast<HMODULE>(módulo_)); }

void* ModuloDinamico::símbolo(const char* nome) const {
    FARPROC endereço = ::GetProcAddress(static_cast<HMODULE>(módulo_), nome);
    if (endereço == nullptr) {
        throw std::runtime_error(erro_windows("GetProcAddress"));
    }
    return reinterpret_cast<void*>(endereço);
}

std::string pasta_dados_ocr() { return texto_utf8(pasta_do_programa() / L"tessdata"); }

const char* destino_mensagens_ocr() { return "NUL"; }

}  // namespace saldora::processo::ocr
