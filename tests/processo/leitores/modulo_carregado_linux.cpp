// The test reader's look at its own modules on Linux: /proc/self/maps.
#include <fstream>
#include <iterator>
#include <string>

#include "modulo_carregado.hpp"

bool modulo_carregado(const std::string& nome) {
    std::ifstream mapas("/proc/self/maps");
    const std::string tudo((std::istreambuf_iterator<char>(mapas)),
                           std::istreambuf_iterator<char>());
    return tudo.find("/" + nome + ".so") != std::string::npos;
}
