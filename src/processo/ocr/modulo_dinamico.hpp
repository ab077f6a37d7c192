// A shared library loaded at run time from this program's own folder, per
// platform (dlopen, LoadLibrary), and where the OCR module finds its data.
#pragma once

#include <memory>
#include <string>

namespace saldora::processo::ocr {

class ModuloDinamico {
public:
    // Loads the module `nome` (without its platform suffix) from the
    // program's own folder (its folder "ocr" on POSIX). Throws std::runtime_error with the
    // system's words when it cannot.
    explicit ModuloDinamico(const std::string& nome);
    ~ModuloDinamico();
    ModuloDinamico(const ModuloDinamico&) = delete;
    ModuloDinamico& operator=(const ModuloDinamico&) = delete;

    // The address of the entry point `nome`; throws std::runtime_error when
    // the module has none.
    void* símbolo(const char* nome) const;

private:
    void* módulo_;
};

// The folder of the OCR's language data: empty where the library knows its
// own (Debian's packages), the "tessdata" folder beside the program
// otherwise.
std::string pasta_dados_ocr();

// A file that swallows the OCR library's messages.
const char* destino_mensagens_ocr();

}  // namespace saldora::processo::ocr
