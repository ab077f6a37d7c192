// Reading many PDFs on a few reader processes (saldora-leitor), each PDF
// within a time budget and a text limit; a reader that overruns either,
// crashes or talks nonsense is killed and replaced, and its PDF is given up
// with a reason.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "common/texto/texto_utf8.hpp"
#include "processo/leitores/orcamento_leitura.hpp"
#include "processo/leitores/protocolo/protocolo_leitor.hpp"
#include "processo/pdf/pasta_aberta.hpp"

namespace saldora::processo {

// How much text the run takes from its readers: of one PDF, and of all the
// PDFs being read at one time together. A PDF that would pass either is left
// out with the reason.
struct LimitesTexto {
    std::size_t por_pdf = leitor::máximo_texto_pdf;
    std::size_t ao_mesmo_tempo = std::size_t{128} << 20;
};

struct OpçõesLeitores {
    // The reader program; empty for saldora-leitor beside this program.
    std::filesystem::path executável{};
    // How many readers at most; 0 for one per processor this process may
    // run on.
    unsigned quantidade = 0;
    OrçamentoLeitura orçamento{};
    LimitesTexto texto{};
    // Once a stop is requested, the readers are ended and the PDFs not read
    // yet get no call.
    std::stop_token parada{};
    // Told, on the calling thread, when a reader starts reading page
    // `página` (from 1) of the PDF `índice` as an image.
    std::function<void(std::size_t índice, std::uint32_t página)> lendo_imagem{};
};

// One PDF's outcome: its text, or why it has none; apart, the text its
// page images gave (see pdf::ler_documento), when any did.
struct Leitura {
    std::optional<utf8::TextoValido> texto;
    std::string motivo;
    std::optional<utf8::TextoValido> texto_imagens = std::nullopt;
};

inline constexpr const char* motivo_tempo_esgotado = "tempo de leitura esgotado";
inline constexpr const char* motivo_leitor_falhou = "o leitor de PDF falhou";
inline constexpr const char* motivo_texto_grande = "texto grande demais para um extrato";
inline constexpr const char* motivo_texto_junto =
    "texto grande demais para ler junto com os outros PDFs";

// The readers and what each is reading: hands out the paths, decodes the
// answers, keeps each PDF's deadline (PrazoLeitura) and the text limits.
class PoolLeitores {
public:
    explicit PoolLeitores(const OpçõesLeitores& opções) : opções_(opções) {}

    // As ler_pdfs.
    void ler(const PastaAberta& pasta, const std::vector<std::string>& nomes,
             const std::function<void(std::size_t, Leitura&&)>& pronta);

private:
    OpçõesLeitores opções_;
};

// Reads every file of `pasta` named in `nomes` and calls `pronta(índice,
// leitura)` once for each, on the calling thread, in the order they finish.
// Each is opened in `pasta` by the run and handed to its reader open (see
// PastaAberta). A PDF's budget starts when its reader starts on it: at the
// request, or when the reader's previous PDF ends. Throws std::system_error
// when no reader can be started.
void ler_pdfs(const PastaAberta& pasta, const std::vector<std::string>& nomes,
              const OpçõesLeitores& opções,
              const std::function<void(std::size_t, Leitura&&)>& pronta);

}  // namespace saldora::processo
