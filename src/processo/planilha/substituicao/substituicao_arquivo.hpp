// Replaces a file only by a complete new one, safely in a folder that other
// users can write to. The new file is written inside a private folder (0700)
// made beside the target; once it is whole it takes the target's name by
// rename, which replaces whatever has that name (a link included) and never
// writes through it. Until then an earlier file stays as it was.
//
// The platform files (substituicao_arquivo_linux.cpp, _windows.cpp) hold the
// whole implementation behind this interface.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace saldora::processo {

// An earlier file under the target's name, as concluir() finds it just
// before replacing it: a regular file, not a link.
struct ArquivoAnterior {
    std::string caminho;     // a path that reads that very file
    std::time_t modificado;  // its last change
};

// The name, in the same folder, under which to keep an earlier file rather
// than let it be replaced; empty to replace it.
using GuardaAnterior = std::function<std::string(const ArquivoAnterior&)>;

class SubstituicaoArquivo {
public:
    // Makes the private folder for target `nome` in folder `diretorio` (both
    // UTF-8). A failure is kept and reported by criar(), so that whatever the
    // caller checks before that (the records, the locale) is reported first.
    SubstituicaoArquivo(const std::string& diretorio, const std::string& nome);
    ~SubstituicaoArquivo();
    SubstituicaoArquivo(const SubstituicaoArquivo&) = delete;
    SubstituicaoArquivo& operator=(const SubstituicaoArquivo&) = delete;

    // The path the writer writes the new file to: inside the private folder.
    const std::string& provisorio() const;

    // Creates the provisional file, failing if anything exists under its name.
    // Throws ErroPlanilha with the system's text (missing or unwritable folder).
    void criar();

    // Gives the complete file the read and write permissions of an earlier
    // target that is the same user's, flushes it to the disk, renames it over
    // the target and flushes the folder; then removes the private folder.
    // Throws ErroPlanilha with the system's text, or, for another user's file
    // that a folder with the sticky bit keeps from being replaced, a text
    // naming its owner.
    //
    // Before that, an earlier file that `guarda` names a keeping name for is
    // renamed to it (to the first free of nome_variante's names, never over
    // another file) and the folder flushed; a failure then throws and leaves
    // the earlier file in place. Returns the name it was kept under, or empty.
    std::string concluir(const GuardaAnterior& guarda = {});

    // Private folders of this naming that are this user's and older than an
    // hour: left by a run that was killed; removed after a successful write.
    static constexpr int idade_sobra_segundos = 3600;

    class Estado;

private:
    std::unique_ptr<Estado> estado_;
};

}  // namespace saldora::processo
