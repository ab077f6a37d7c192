// Reading many PDFs on a few reader processes (saldora-leitor), each PDF
// within a time budget; a reader that overruns it, crashes or talks nonsense
// is killed and replaced, and its PDF is given up with a reason.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace saldora::processo {

// The wall-clock budget of one PDF: `abertura` from the request until the
// document is open, then, from the moment it is open, `depois_de_aberto`
// plus `por_pagina` for every page the reader has reported.
struct OrcamentoLeitura {
    using Relogio = std::chrono::steady_clock;

    std::chrono::milliseconds abertura{3000};
    std::chrono::milliseconds depois_de_aberto{2000};
    std::chrono::milliseconds por_pagina{100};

    Relogio::time_point prazo(Relogio::time_point pedido, std::optional<Relogio::time_point> aberto,
                              std::uint32_t lidas) const {
        if (!aberto) {
            return pedido + abertura;
        }
        return *aberto + depois_de_aberto + por_pagina * lidas;
    }
};

struct OpcoesLeitores {
    // The reader program; empty for saldora-leitor beside this program.
    std::filesystem::path executavel{};
    // How many readers at most; 0 for one per processor, up to 8.
    unsigned quantidade = 0;
    OrcamentoLeitura orcamento{};
};

// One PDF's outcome: its text, or why it has none.
struct Leitura {
    std::optional<std::string> texto;
    std::string motivo;
};

inline constexpr const char* motivo_tempo_esgotado = "tempo de leitura esgotado";
inline constexpr const char* motivo_leitor_falhou = "o leitor de PDF falhou";

// Reads every path of `caminhos` and calls `pronta(índice, leitura)` once for
// each, on the calling thread, in the order they finish. Throws
// std::runtime_error when no reader can be started.
void ler_pdfs(const std::vector<std::string>& caminhos, const OpcoesLeitores& opcoes,
              const std::function<void(std::size_t, Leitura&&)>& pronta);

}  // namespace saldora::processo
