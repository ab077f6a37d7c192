// For the test reader: whether a shared library of the given name (without
// its platform suffix) is loaded in this process.
#pragma once

#include <string>

bool modulo_carregado(const std::string& nome);
