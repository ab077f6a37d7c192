// Opening a file or folder with the system's default program for it (the
// workbook with the spreadsheet program, a folder with the file manager), as
// a seam: the desktop program installs the system's opener, tests a stand-in.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace saldora::abertura {

// Starts the default program for `caminho` (UTF-8) and returns at once:
// true when it was started, false when the system has none or it failed.
using Abridor = std::function<bool(const std::string& caminho)>;

// Installs the opener and returns the previous one.
Abridor definir_abridor(Abridor abridor);

// Asks the installed opener; with none installed, nothing opens (false).
bool abrir(const std::string& caminho);

// A stand-in opener while it lives: records each path and answers `resposta`.
class AberturasGravadas {
public:
    explicit AberturasGravadas(bool resposta = true);
    ~AberturasGravadas();
    AberturasGravadas(const AberturasGravadas&) = delete;
    AberturasGravadas& operator=(const AberturasGravadas&) = delete;

    const std::vector<std::string>& caminhos() const { return caminhos_; }

private:
    std::vector<std::string> caminhos_;
    Abridor anterior_;
};

}  // namespace saldora::abertura
