// Replaces a file only by a complete new one. The new content is written to a
// hidden provisional file beside the target, which takes the target's name by
// rename once it is whole; until then an earlier file stays as it was.
#pragma once

#include <filesystem>
#include <string>

namespace saldora::processo {

class SubstituicaoArquivo {
public:
    // Picks a provisional name in the target's folder; touches nothing on disk.
    explicit SubstituicaoArquivo(std::filesystem::path destino);
    ~SubstituicaoArquivo();
    SubstituicaoArquivo(const SubstituicaoArquivo&) = delete;
    SubstituicaoArquivo& operator=(const SubstituicaoArquivo&) = delete;

    const std::string& provisorio() const { return provisorio_; }

    // Creates the provisional file, failing if anything exists under its name.
    // Throws ErroPlanilha with the system's text (missing or unwritable folder).
    void criar();

    // Renames the provisional file over the target, keeping the permissions of
    // an earlier file. Throws ErroPlanilha with the system's text.
    void concluir();

private:
    std::filesystem::path destino_;
    std::string provisorio_;
    bool criado_ = false;
};

}  // namespace saldora::processo
