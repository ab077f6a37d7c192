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
#include <stop_token>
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
    // kept under it (the first free of nome_de_guarda's names, never over
    // another file) and the folder flushed; a failure then throws and leaves
    // the earlier file in place. Returns the name it was kept under, or empty.
    //
    // Until the earlier file is renamed, a stop requested on `parada` throws
    // PlanilhaInterrompida and leaves the folder as it was; from then on the
    // replacement runs to its end. At every instant the target's name holds
    // a complete file, the earlier or the new one: the earlier one is given
    // its keeping name as a second link to it (a copy where the file system
    // has no links), and the new one then takes the target's name in one
    // rename. When every keeping name is taken (names with a random part
    // included), ErroPlanilha says so in words and nothing changes.
    std::string concluir(const GuardaAnterior& guarda = {}, const std::stop_token& parada = {});

    // Whether the provisional file at `caminho` is a complete file of this
    // program's.
    using CompletaDoPrograma = std::function<bool(const std::string& caminho)>;

    // Finishes a replacement that a killed run left half done: when folder
    // `diretorio` has nothing under the target `nome` and a private folder of
    // this user's there, untouched for a minute (a run going on is about to
    // rename its own), holds a provisional file that `completa` accepts, the
    // file takes the target's name. True when it did.
    static bool recuperar_interrompida(const std::string& diretorio, const std::string& nome,
                                       const CompletaDoPrograma& completa);

    // Private folders of this naming that are this user's and older than an
    // hour: left by a run that was killed; removed after a successful write.
    static constexpr int idade_sobra_segundos = 3600;
    // How long a private folder holding a complete file must have been left
    // before a later run puts that file in place.
    static constexpr int idade_interrompida_segundos = 60;

    class Estado;

private:
    std::unique_ptr<Estado> estado_;
};

}  // namespace saldora::processo
