// Owner-only files on POSIX: mkstemp (mode 0600) beside the target, fsync,
// rename.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "banco/configuracao/arquivo_privado.hpp"

namespace saldora::banco {
namespace {

// Loops because write may take only part of the text; an interrupted call is retried, and an empty
// text goes straight to fsync. The bytes must be flushed before gravar_arquivo_privado renames the
// file, or a crash could leave the target's name on incomplete contents.
bool escrever_tudo(int descritor, std::string_view texto) {
    while (!texto.empty()) {
        const ssize_t escrito = ::write(descritor, texto.data(), texto.size());
        if (escrito < 0 && errno == EINTR) {
            continue;
        }
        if (escrito <= 0) {
            return false;
        }
        texto.remove_prefix(static_cast<std::size_t>(escrito));
    }
    return ::fsync(descritor) == 0;
}

}  // namespace

bool gravar_arquivo_privado(const std::filesystem::path& arquivo, std::string_view texto) {
    std::string provisorio = arquivo.string() + ".novo-XXXXXX";
    // mkstemp fills in the X's in place, so provisorio then holds the real name that rename and
    // unlink need.
    const int descritor = ::mkstemp(provisorio.data());
    if (descritor < 0) {
        return false;
    }
    const bool escrito = escrever_tudo(descritor, texto);
    // close comes first so that the descriptor is released even after a failed write.
    if (::close(descritor) != 0 || !escrito || ::rename(provisorio.c_str(), arquivo.c_str()) != 0) {
        ::unlink(provisorio.c_str());
        return false;
    }
    return true;
}

}  // namespace saldora::banco
