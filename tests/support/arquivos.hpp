// Files for tests: a unique temporary folder that removes itself, and whole
// files written and read as bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace saldora::teste {

// A new folder under the system's temporary folder, removed with all it holds.
class PastaTemporaria {
public:
    explicit PastaTemporaria(std::string_view prefixo = "saldora-teste");
    ~PastaTemporaria();
    PastaTemporaria(const PastaTemporaria&) = delete;
    PastaTemporaria& operator=(const PastaTemporaria&) = delete;

    const std::filesystem::path& caminho() const { return caminho_; }
    std::filesystem::path operator/(std::string_view nome) const;

private:
    std::filesystem::path caminho_;
};

void gravar_arquivo(const std::filesystem::path& caminho, std::string_view conteudo);

// The whole file; throws std::runtime_error when it cannot be read.
std::string ler_arquivo(const std::filesystem::path& caminho);

}  // namespace saldora::teste
