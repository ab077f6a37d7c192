// The reader's allocator on POSIX: the C library's own.
#include "processo/leitores/alocador/alocador_leitor.hpp"

namespace saldora::processo::leitor {

void usar_alocador_do_leitor() {}

bool do_alocador_do_leitor(const void* /*bloco*/) { return false; }

}  // namespace saldora::processo::leitor
