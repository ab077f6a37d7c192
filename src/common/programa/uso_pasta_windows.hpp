// Windows only: who uses a program folder. The installer does not replace
// the files of a program that runs from the folder, and the uninstaller
// cannot remove a folder that a process has as its current folder; both say
// which program and which user.
#pragma once

#include <string>
#include <vector>

namespace saldora {

struct ProcessoDaPasta {
    unsigned long id = 0;
    std::string programa;  // the program file's name, "saldora.exe"
    std::string usuario;   // "DOMÍNIO\nome", or "" when it cannot be told
};

// Whether the absolute path CAMINHO is the folder PASTA or lies below it, the
// names compared as Windows compares them (without regard to case, "/" as
// "\", a trailing "\" or short 8.3 names making no difference).
bool caminho_dentro_da_pasta(const std::string& caminho, const std::string& pasta);

// The running processes whose program file lies in PASTA or below it, except
// this process and those that started it (its parent, the parent's parent...).
std::vector<ProcessoDaPasta> processos_com_programa_na_pasta(const std::string& pasta);

// The running processes whose current folder is PASTA or lies below it,
// except this process and those that started it. A process whose memory
// this one may not read, or a 32-bit one, is not counted.
std::vector<ProcessoDaPasta> processos_com_pasta_atual_na(const std::string& pasta);

}  // namespace saldora
