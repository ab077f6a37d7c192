// What the connection test needs of the network, per system (rede_posix.cpp,
// rede_windows.cpp): whether a server's name resolves, and a bounded wait on
// libpq's socket.
#pragma once

#include <chrono>
#include <string>

namespace saldora::banco::rede {

// Whether `host` (a name or a numeric address) resolves to an address.
bool nome_resolve(const std::string& host);

// Waits up to `espera` for `soquete` (libpq's PQsocket) to be ready for
// writing (`escrita`) or reading; false when the time ran out first or the
// wait failed.
bool esperar_soquete(int soquete, bool escrita, std::chrono::milliseconds espera);

}  // namespace saldora::banco::rede
