// The test reader's lingering child on POSIX: a fork that sleeps ten minutes
// with the reader's standard output inherited.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "neto_leitor.hpp"

void deixar_neto(const std::string& arquivo_pid) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::sleep(600);
        std::_Exit(0);
    }
    if (std::FILE* f = std::fopen(arquivo_pid.c_str(), "w")) {
        std::fprintf(f, "%d\n", static_cast<int>(pid));
        std::fclose(f);
    }
}
