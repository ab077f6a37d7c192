// What the connection test needs of the network: a server's name looked up
// within a time (rede.cpp, the same on every system), and, per system
// (rede_posix.cpp, rede_windows.cpp), the network made ready and a bounded
// wait on libpq's socket.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace saldora::banco::rede {

// What a look-up of a server's name found.
struct Enderecos {
    // The look-up ended within its time (else nothing is known of the name).
    bool respondeu = false;
    // The addresses found, in numeric form and in the system's order; none
    // when the name does not exist.
    std::vector<std::string> numericos;
};

// Looks up `host` (a name or a numeric address) for TCP, giving up after
// `espera`: a name server that never answers holds no caller past it (the
// look-up then ends on a thread of its own, and its result is dropped).
Enderecos resolver_nome(const std::string& host, std::chrono::milliseconds espera);

// Waits up to `espera` for `soquete` (libpq's PQsocket) to be ready for
// writing (`escrita`) or reading; false when the time ran out first or the
// wait failed.
bool esperar_soquete(int soquete, bool escrita, std::chrono::milliseconds espera);

// Whether something listens on `porta` for connections to 127.0.0.1 (bound
// to it or to every address) and every such socket belongs to the current
// user; false when nothing does or another user's socket is among them.
// Where the system does not tell a socket's owner (Wine), only the first
// part is checked.
bool porta_do_usuario(int porta);

// The system's network, ready for a lookup while this lives: Winsock on
// Windows, nothing to start on POSIX.
class RedeDoSistema {
public:
    RedeDoSistema();
    ~RedeDoSistema();
    RedeDoSistema(const RedeDoSistema&) = delete;
    RedeDoSistema& operator=(const RedeDoSistema&) = delete;
    bool pronta() const { return pronta_; }

private:
    bool pronta_;
};

}  // namespace saldora::banco::rede
