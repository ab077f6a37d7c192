// The reading budget's rule on a played clock: how long one PDF may take as
// its reader reports the opening and its pages at given instants.
#include "processo/leitores/orcamento_leitura.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using saldora::processo::OrçamentoLeitura;
using saldora::processo::PrazoLeitura;
using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

// A report: so long after the previous one, so many more pages (so many of
// them read as images), and whether the page read now is an image.
struct Relato {
    ms depois;
    std::uint32_t páginas;
    std::uint32_t imagens = 0;
    bool lendo_imagem = false;
};

struct Caso {
    const char* nome;
    ms abre_em;  // after the request
    std::vector<Relato> relatos;
    ms agora;  // after the request, when it ends
    ms prazo;  // the deadline then, after the request
};

// `repeticoes` reports alike.
std::vector<Relato> iguais(int repeticoes, Relato r) { return std::vector<Relato>(repeticoes, r); }

TEST(OrçamentoLeitura, PaginasPagamSoOTempoQueTomaram) {
    // 3 s to open, 2 s spare, 100 ms a page, 10 s an image page, 60 s ceiling
    const OrçamentoLeitura orçamento;
    const std::vector<Caso> casos = {
        {"abrindo", 0ms, {}, 0ms, 3000ms},
        {"aberto sem páginas", 500ms, {}, 500ms, 2500ms},
        // 10,000 pages in 0.2 s earn 0.2 s, not 1,000 s: the spare stays 2 s.
        {"páginas rápidas não acumulam", 0ms, iguais(10, {20ms, 1000}), 200ms, 2200ms},
        // A page of 150 ms is paid 100 ms: 40 of them use up the spare.
        {"páginas lentas gastam a folga", 0ms, iguais(40, {150ms, 1}), 6000ms, 6000ms},
        {"um lote só ganha 100 ms por página", 0ms, {{5000ms, 10}}, 5000ms, 3000ms},
        // A real 300-page statement, 20 ms a page: always 2 s ahead.
        {"extrato de 300 páginas", 100ms, iguais(300, {20ms, 1}), 6100ms, 8100ms},
        // Pages that each take their time run into the ceiling.
        {"teto", 0ms, iguais(1000, {90ms, 1}), 90000ms, 60000ms},
        // A page read as an image has 10 s of its own while it is read, and
        // earns what it took, up to those 10 s.
        {"lendo uma imagem", 0ms, {{0ms, 0, 0, true}}, 0ms, 12000ms},
        {"imagem paga o que tomou", 0ms, {{0ms, 0, 0, true}, {4000ms, 1, 1}}, 4000ms, 6000ms},
        {"imagem lenta gasta a folga", 0ms, {{0ms, 0, 0, true}, {15000ms, 1, 1}}, 15000ms, 12000ms},
        {"páginas de texto no lote da imagem", 0ms, {{3000ms, 5, 1}}, 3000ms, 5000ms},
        {"a imagem não vale para as de texto", 0ms, {{12000ms, 5, 1}}, 12000ms, 12400ms},
        {"imagens no teto", 0ms, iguais(10, {9000ms, 1, 1, true}), 90000ms, 60000ms},
    };
    // The pool reports the opening again with every piece of output that
    // follows it: only the first report opens the document.
    for (const bool abre_a_cada_relato : {false, true}) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(std::string(caso.nome) +
                         (abre_a_cada_relato ? ", aberto a cada relato" : ""));
            const auto pedido = PrazoLeitura::Relogio::time_point{} + 1h;
            PrazoLeitura prazo(orçamento, pedido);
            auto agora = pedido;
            if (!caso.relatos.empty() || caso.abre_em > 0ms) {
                agora += caso.abre_em;
                prazo.abriu(agora);
            }
            for (const Relato& r : caso.relatos) {
                agora += r.depois;
                if (abre_a_cada_relato) {
                    prazo.abriu(agora);
                }
                prazo.leu(r.páginas, r.imagens, agora);
                prazo.lendo_imagem(r.lendo_imagem);
            }
            EXPECT_EQ(agora - pedido, caso.agora);
            EXPECT_EQ(prazo.prazo() - pedido, caso.prazo);
        }
    }
}

}  // namespace
