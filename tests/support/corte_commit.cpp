// The relay that loses the first COMMIT's answer.
#include "support/corte_commit.hpp"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace saldora::teste {
namespace {

// Bounds each wait in milliseconds, so the loops look at parar_ again at least about ten times a
// second while nothing arrives.
constexpr int espera_ms = 100;

// The statement text of an extended-protocol Parse of "commit", as libpq
// sends it: an unnamed statement, so the text follows a NUL and ends in one.
constexpr std::string_view parse_commit{"\0commit\0", 8};

// A client's request for TLS (length 8, code 80877103).
constexpr std::string_view pedido_tls{"\0\0\0\x08\x04\xd2\x16\x2f", 8};

}  // namespace

// The member order matters: ouvir_loopback fills porta_, and thread_ comes last so that servir
// starts only once the listener and both flags are initialised.
CorteNoCommit::CorteNoCommit(int porta_servidor)
    : porta_servidor_(porta_servidor),
      ouvinte_(ouvir_loopback(porta_)),
      thread_([this] { servir(); }) {}

// Joins before closing the listener, since servir still polls it until it sees parar_.
CorteNoCommit::~CorteNoCommit() {
    parar_ = true;
    thread_.join();
    fechar_soquete(ouvinte_);
}

void CorteNoCommit::servir() {
    while (!parar_) {
        if (esperar_dados(ouvinte_, -1, espera_ms) <= 0) {
            continue;
        }
        const Soquete cliente = aceitar(ouvinte_);
        // A failed accept gives -1 here too, so the single test below covers both failures.
        const Soquete servidor = cliente < 0 ? -1 : conectar_loopback(porta_servidor_);
        if (servidor >= 0) {
            retransmitir(cliente, servidor);
        }
        fechar_soquete(servidor);
        fechar_soquete(cliente);
    }
}

void CorteNoCommit::retransmitir(Soquete cliente, Soquete servidor) {
    char dados[65536];
    while (!parar_) {
        // Bit 1 means the client has data and bit 2 the server: 3 serves both in one pass, 0 is a
        // timeout that only loops back to parar_.
        const int prontos = esperar_dados(cliente, servidor, espera_ms);
        if (prontos < 0) {
            return;
        }
        if ((prontos & 1) != 0) {
            const long n = receber(cliente, dados, sizeof dados);
            // The "N" declines TLS in the server's place; the client then goes on in plain text
            // over the same connection, and the server never sees the request.
            if (n > 0 && std::string_view(dados, static_cast<std::size_t>(n)) == pedido_tls) {
                if (!enviar(cliente, "N", 1)) {
                    return;
                }
                continue;
            }
            if (n <= 0 || !enviar(servidor, dados, static_cast<std::size_t>(n))) {
                return;
            }
            // The statement has already been forwarded above, so the server carries it out; its
            // answer is awaited but left unread.
            if (!cortou_ &&
                std::string_view(dados, static_cast<std::size_t>(n)).find(parse_commit) !=
                    std::string_view::npos) {
                // The server's answer means the commit is done; it goes
                // nowhere.
                while (!parar_ && esperar_dados(servidor, -1, espera_ms) == 0) {
                }
                // Set before servir closes the sockets, so a client that notices the loss already
                // finds cortou() true.
                cortou_ = true;
                return;
            }
        }
        if ((prontos & 2) != 0) {
            const long n = receber(servidor, dados, sizeof dados);
            if (n <= 0 || !enviar(cliente, dados, static_cast<std::size_t>(n))) {
                return;
            }
        }
    }
}

CortesNoCommit::CortesNoCommit(int porta_servidor, double antes, double depois, int semente)
    : pasta_(criar_pasta_unica("saldora-cortes")) {
    // A free port: bound, then let go for the relay.
    fechar_soquete(ouvir_loopback(porta_));
    const std::vector<std::string> comando = {
        SALDORA_PYTHON, SALDORA_CORTE_COMMIT,
        "--servidor",   std::to_string(porta_servidor),
        "--porta",      std::to_string(porta_),
        "--antes",      std::to_string(antes),
        "--depois",     std::to_string(depois),
        "--semente",    std::to_string(semente),
        "--fim",        caminho_de_ferramenta(pasta_ / "fim")};
    // The command is copied because the thread outlives this constructor; saida_ belongs to the
    // thread until it is joined.
    thread_ = std::jthread([this, comando] { saida_ = executar(comando).saida; });
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (true) {
        const Soquete teste = conectar_loopback(porta_);
        if (teste >= 0) {
            fechar_soquete(teste);
            return;
        }
        if (std::chrono::steady_clock::now() > limite) {
            // The destructor does not run when a constructor throws, and the jthread's own join
            // would wait for a script never told to end.
            parar();
            throw std::runtime_error("corte_commit.py did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

CortesNoCommit::~CortesNoCommit() {
    parar();
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code erro;
    std::filesystem::remove_all(pasta_, erro);
}

// Creates the file named by --fim, then joins before reading saida_. A second call skips both and
// parses the same text again: "antes 3 depois 5" gives {3, 5}, and a count that cannot be read
// stays -1.
std::pair<int, int> CortesNoCommit::parar() {
    if (thread_.joinable()) {
        std::ofstream(pasta_ / "fim").put('\n');
        thread_.join();
    }
    int antes = -1;
    int depois = -1;
    std::sscanf(saida_.c_str(), "antes %d depois %d", &antes, &depois);
    return {antes, depois};
}

}  // namespace saldora::teste
