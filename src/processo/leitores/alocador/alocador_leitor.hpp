// The reader process's allocator, behind one interface: on Windows small
// blocks come from size classes of the reader's own, on one thread without
// locks, instead of the system heap; on POSIX the C library's allocator,
// already as fast, stays.
#pragma once

namespace saldora::processo::leitor {

// Puts the reader's allocator in place of the C runtime's malloc, calloc,
// realloc and free for every module loaded so far (the program, its C++
// runtime, poppler and the libraries below it). Called once, first thing in
// the reader's main, while it has one thread; calling it again after more
// modules are loaded takes those in too. Blocks allocated before, or by
// modules it did not reach, go back to the runtime's own.
void usar_alocador_do_leitor();

// Whether `bloco` came from the reader's allocator (always false on POSIX).
bool do_alocador_do_leitor(const void* bloco);

}  // namespace saldora::processo::leitor
