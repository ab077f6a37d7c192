// Temporary folders and whole files for tests.
#include "support/arquivos.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "common/texto/caminho_utf8.hpp"
#include "support/sistema.hpp"

namespace saldora::teste {

namespace fs = std::filesystem;

PastaTemporaria::PastaTemporaria(std::string_view prefixo) : caminho_(criar_pasta_unica(prefixo)) {}

PastaTemporaria::~PastaTemporaria() {
    // Every call below takes this error code, because an exception leaving a destructor would end
    // the test program. A failure just leaves the folder behind.
    std::error_code erro;
    // A test may have left a folder read-only; removal needs write access.
    for (auto it = fs::recursive_directory_iterator(caminho_, erro);
         !erro && it != fs::recursive_directory_iterator(); it.increment(erro)) {
        // Only folders matter: on POSIX systems deleting an entry needs write access to the folder
        // that holds it, not to the entry.
        if (it->is_directory(erro)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, erro);
        }
    }
    // The iterator visits what is inside the folder but not the folder itself.
    fs::permissions(caminho_, fs::perms::owner_all, fs::perm_options::add, erro);
    fs::remove_all(caminho_, erro);
}

fs::path PastaTemporaria::operator/(std::string_view nome) const {
    return caminho_ / caminho_utf8(nome);
}

CopiasAlcancaveis::CopiasAlcancaveis(const std::vector<fs::path>& arquivos) {
    // Equals mode 755. The execute bit is what lets other users enter the folder and run a copied
    // program.
    constexpr fs::perms todos_leem = fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec;
    fs::permissions(pasta_.caminho(), todos_leem);
    for (const fs::path& arquivo : arquivos) {
        const fs::path copia = pasta_.caminho() / arquivo.filename();
        // Copies keep just the file name, so of two sources with the same name the later one
        // stays.
        fs::copy_file(arquivo, copia, fs::copy_options::overwrite_existing);
        fs::permissions(copia, todos_leem);
    }
    motivo_ = inalcancavel_para_outros(pasta_.caminho() / "x");
}

void gravar_arquivo(const fs::path& caminho, std::string_view conteudo) {
    std::ofstream saida(caminho, std::ios::binary);
    saida.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
    // Flushing first brings out errors that the buffer would hide until the stream closes, where
    // they would go unreported.
    if (!saida.flush()) {
        throw std::runtime_error("não foi possível gravar " + texto_utf8(caminho));
    }
}

std::string ler_arquivo(const fs::path& caminho) {
    std::ifstream entrada(caminho, std::ios::binary);
    if (!entrada) {
        throw std::runtime_error("não foi possível ler " + texto_utf8(caminho));
    }
    // These iterators take raw characters, so blanks and line ends are kept; an empty file gives
    // an empty string.
    return {std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
}

}  // namespace saldora::teste
