// The test reader's look at its own modules on Windows: the loader's list.
#include <windows.h>

#include <string>

#include "modulo_carregado.hpp"

bool modulo_carregado(const std::string& nome) {
    return ::GetModuleHandleA((nome + ".dll").c_str()) != nullptr;
}
