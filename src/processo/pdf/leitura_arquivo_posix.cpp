// POSIX side of ler_arquivo_regular. The name is looked at first only to
// keep non-files unopened (opening a device or a pipe can block or have
// effects); what is read is decided on the descriptor alone, opened without
// following a link that may have replaced the file since.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "common/sistema/descritor_posix.hpp"
#include "common/sistema/sem_interrupcao_posix.hpp"
#include "processo/pdf/leitura_arquivo.hpp"

namespace saldora::processo {

LeituraArquivo ler_arquivo_regular(const std::string& caminho, std::size_t limite) {
    using Falha = LeituraArquivo::Falha;
    struct stat st {};
    if (::lstat(caminho.c_str(), &st) != 0) {
        return LeituraArquivo::falhou(Falha::estado, std::strerror(errno));
    }
    if (S_ISLNK(st.st_mode)) {
        return LeituraArquivo::falhou(Falha::link);
    }
    if (!S_ISREG(st.st_mode)) {
        return LeituraArquivo::falhou(Falha::nao_regular);
    }
    // O_NONBLOCK: should the name have become a pipe since, opening it must
    // not wait for a writer.
    const Descritor fd(
        ::open(caminho.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        return LeituraArquivo::falhou(errno == ELOOP ? Falha::link : Falha::abertura);
    }
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return LeituraArquivo::falhou(Falha::nao_regular);
    }
    if (st.st_size < 0) {
        return LeituraArquivo::falhou(Falha::grande_demais);
    }
    return ler_ate_o_tamanho(static_cast<unsigned long long>(st.st_size), limite,
                             [&](char* destino, std::size_t quantos, unsigned long long) {
                                 return static_cast<long long>(sem_interrupcao(
                                     [&] { return ::read(fd.get(), destino, quantos); }));
                             });
}

}  // namespace saldora::processo
