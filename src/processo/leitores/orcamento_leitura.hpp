// The time one PDF may take on a reader, kept apart from the pool so that the
// rule can be checked on its own with made-up instants.
#pragma once

#include <chrono>
#include <cstdint>

namespace saldora::processo {

// The wall-clock budget of one PDF. From the request, `abertura` until the
// document is open. Once it is open, `folga` of spare time, which pages that
// take longer than `por_página` each use up and no page can add to: a page
// earns back at most the time it really took, so quick pages bank nothing.
// A page read as an image (OCR) has `por_imagem` of its own instead, from
// the moment the reader says it is one. And never more than `teto` in all
// from the request.
struct OrçamentoLeitura {
    std::chrono::milliseconds abertura{3000};
    std::chrono::milliseconds folga{2000};
    std::chrono::milliseconds por_página{100};
    std::chrono::milliseconds por_imagem{10000};
    std::chrono::seconds teto{60};
};

// One PDF's deadline as its reader reports progress. Every instant comes from
// the caller, so a test can play the clock.
class PrazoLeitura {
public:
    using Relogio = std::chrono::steady_clock;

    PrazoLeitura(const OrçamentoLeitura& orçamento, Relogio::time_point pedido)
        : orçamento_(orçamento), pedido_(pedido) {}

    // The document was reported open at `agora`.
    void abriu(Relogio::time_point agora);

    // `novas` more pages were reported at `agora`, `imagens` of them read
    // as images. They earn the time since the last report, but no more than
    // `por_página` each (`por_imagem` each image).
    void leu(std::uint32_t novas, std::uint32_t imagens, Relogio::time_point agora);

    // Whether the page being read now is read as an image: while it is, the
    // deadline stands `por_imagem` later.
    void lendo_imagem(bool sim) { lendo_imagem_ = sim; }

    Relogio::time_point prazo() const;

private:
    OrçamentoLeitura orçamento_;
    Relogio::time_point pedido_;
    bool aberto_ = false;
    bool lendo_imagem_ = false;
    Relogio::time_point ultimo_{};       // the last report
    Relogio::time_point ate_páginas_{};  // open + folga + what pages earned
};

}  // namespace saldora::processo
