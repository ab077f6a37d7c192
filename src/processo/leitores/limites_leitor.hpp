// The PDF reader process's own set-up, per platform: binary standard
// streams, a memory limit, and no leftover reader when the program dies.
#pragma once

#include <cstdint>

namespace saldora::processo::leitor {

// Call first thing in the reader's main. `limite_memoria` in bytes, 0 for
// none (sanitizer builds, whose shadow memory needs a huge address space).
void preparar_processo(std::uint64_t limite_memoria);

}  // namespace saldora::processo::leitor
