// A loopback relay in front of the test server that loses the answer to the
// first COMMIT: it passes everything both ways, and when a client sends the
// statement "commit" it hands it to the server, waits for the server's answer
// (the transaction is then committed) and closes both sides instead of
// passing it on, as a server restarting at that moment would. Later
// connections are relayed whole. One connection at a time. It refuses TLS
// itself, so that it can read the statements: clients reach it with
// sem_tls.
//
//     t::CorteNoCommit corte(banco_teste.dados().porta_bd);
//     banco::DadosConexao dados = banco_teste.dados();
//     dados.porta_bd = corte.porta();
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "support/sistema.hpp"

namespace saldora::teste {

class CorteNoCommit {
public:
    explicit CorteNoCommit(int porta_servidor);
    ~CorteNoCommit();
    CorteNoCommit(const CorteNoCommit&) = delete;
    CorteNoCommit& operator=(const CorteNoCommit&) = delete;

    int porta() const { return porta_; }
    // True once a COMMIT's answer has been lost.
    bool cortou() const { return cortou_; }

private:
    void servir();
    void retransmitir(Soquete cliente, Soquete servidor);

    const int porta_servidor_;
    int porta_ = 0;
    Soquete ouvinte_;
    std::atomic<bool> parar_ = false;
    std::atomic<bool> cortou_ = false;
    std::jthread thread_;
};

// The relay of corte_commit.py, for many connections at once: each COMMIT
// is cut before it reaches the server with probability `antes`, and after
// the server got it (its answer lost) with probability `depois`.
//
//     t::CortesNoCommit cortes(banco_teste.dados().porta_bd, 0.15, 0.3);
//     dados.porta_bd = cortes.porta();
//     ... operations ...
//     const auto [antes, depois] = cortes.parar();
class CortesNoCommit {
public:
    CortesNoCommit(int porta_servidor, double antes, double depois, int semente = 7);
    ~CortesNoCommit();
    CortesNoCommit(const CortesNoCommit&) = delete;
    CortesNoCommit& operator=(const CortesNoCommit&) = delete;

    int porta() const { return porta_; }
    // Ends the relay; how many commits it cut before and after the server.
    std::pair<int, int> parar();

private:
    int porta_ = 0;
    std::filesystem::path pasta_;
    std::string saida_;
    std::jthread thread_;
};

}  // namespace saldora::teste
