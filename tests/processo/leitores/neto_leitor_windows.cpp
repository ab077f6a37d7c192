// The test reader's lingering child on Windows: none (see neto_leitor.hpp).
#include "neto_leitor.hpp"

void deixar_neto(const std::string&) {}
