// The readers' pool: one thread per reader passes its raw output to the
// run's thread, which decodes it, keeps the budgets, and hands out paths.
#include "processo/leitores/leitores.hpp"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "common/texto/caminho_utf8.hpp"
#include "processo/leitores/processo_filho.hpp"
#include "processo/leitores/protocolo_leitor.hpp"

namespace saldora::processo {

namespace {

using Relogio = PrazoLeitura::Relogio;

// A piece of a reader's output; empty when the output has closed.
struct Chegada {
    std::size_t vaga;
    unsigned geração;
    std::string bytes;
};

// The readers' threads put, the run's thread takes.
class Caixa {
public:
    void por(Chegada chegada) {
        {
            const std::lock_guard trava(mutex_);
            fila_.push_back(std::move(chegada));
        }
        aviso_.notify_one();
    }

    // Wakes a waiting tirar(), which then returns nothing.
    void acordar() {
        {
            const std::lock_guard trava(mutex_);
            acordada_ = true;
        }
        aviso_.notify_one();
    }

    // The next piece, waiting at most until `ate` (for ever without it) or
    // until acordar().
    std::optional<Chegada> tirar(std::optional<Relogio::time_point> ate) {
        std::unique_lock trava(mutex_);
        const auto tem = [this] { return !fila_.empty() || acordada_; };
        if (ate) {
            if (!aviso_.wait_until(trava, *ate, tem)) {
                return std::nullopt;
            }
        } else {
            aviso_.wait(trava, tem);
        }
        if (fila_.empty()) {
            return std::nullopt;
        }
        Chegada chegada = std::move(fila_.front());
        fila_.pop_front();
        return chegada;
    }

private:
    std::mutex mutex_;
    std::condition_variable aviso_;
    std::deque<Chegada> fila_;
    bool acordada_ = false;
};

// One reader process and the thread that forwards its output.
class Leitor {
public:
    Leitor(const std::filesystem::path& executável, std::size_t vaga, unsigned geração,
           Caixa& caixa)
        : processo_(executável) {
        thread_ = std::thread([this, vaga, geração, &caixa] {
            std::string bloco(65536, '\0');
            for (;;) {
                const std::size_t n = processo_.ler(bloco.data(), bloco.size());
                caixa.por({vaga, geração, bloco.substr(0, n)});
                if (n == 0) {
                    return;
                }
            }
        });
    }
    ~Leitor() {
        processo_.matar();
        thread_.join();
    }
    Leitor(const Leitor&) = delete;
    Leitor& operator=(const Leitor&) = delete;

    bool pedir(const std::string& caminho) { return processo_.escrever(leitor::pedido(caminho)); }

private:
    ProcessoFilho processo_;
    std::thread thread_;
};

// A reader's place in the pool and the PDF it is reading.
struct Vaga {
    std::unique_ptr<Leitor> leitor;
    unsigned geração = 0;
    std::optional<std::size_t> arquivo;
    std::optional<PrazoLeitura> prazo;
    std::uint32_t páginas = 0;  // pages already paid into the deadline
    leitor::Recepção recepção;
};

unsigned quantidade_de_leitores(const OpçõesLeitores& opções, std::size_t arquivos) {
    const unsigned quantidade =
        opções.quantidade > 0 ? opções.quantidade : std::min(processadores_disponíveis(), 8u);
    return static_cast<unsigned>(std::min<std::size_t>(quantidade, arquivos));
}

// What the file at `caminho` can hold, by its size: a page costs a PDF at
// least the few bytes of a reference to it, and text, even drawn again and
// again from shared streams, is held to 64 bytes for every byte of the file
// over a first MiB. A size the system cannot tell leaves the run's limits.
leitor::LimitesRecepção limites_do_arquivo(const std::string& caminho, const LimitesTexto& texto) {
    leitor::LimitesRecepção limites{.texto = texto.por_pdf};
    std::error_code erro;
    const std::uintmax_t tamanho = std::filesystem::file_size(caminho_utf8(caminho), erro);
    if (erro) {
        return limites;
    }
    constexpr std::uintmax_t bytes_por_página = 4;
    constexpr std::uintmax_t texto_por_byte = 64;
    constexpr std::uintmax_t texto_livre = std::uintmax_t{1} << 20;
    limites.páginas = static_cast<std::uint32_t>(
        std::min<std::uintmax_t>(tamanho / bytes_por_página, UINT32_MAX));
    if (tamanho < (limites.texto - texto_livre) / texto_por_byte) {
        limites.texto = static_cast<std::size_t>(texto_livre + tamanho * texto_por_byte);
    }
    return limites;
}

}  // namespace

void PoolLeitores::ler(const std::vector<std::string>& caminhos,
                       const std::function<void(std::size_t, Leitura&&)>& pronta) {
    const std::filesystem::path executável =
        opções_.executável.empty() ? executável_vizinho("saldora-leitor") : opções_.executável;
    Caixa caixa;
    std::vector<Vaga> vagas(quantidade_de_leitores(opções_, caminhos.size()));
    std::size_t próximo = 0;
    std::size_t feitos = 0;

    const auto concluir = [&](Vaga& vaga, Leitura leitura) {
        const std::size_t índice = *vaga.arquivo;
        vaga.arquivo.reset();
        vaga.prazo.reset();
        vaga.recepção.recomeçar();
        ++feitos;
        pronta(índice, std::move(leitura));
    };
    // Gives the PDF up and the reader with it.
    const auto desistir = [&](Vaga& vaga, const char* motivo) {
        vaga.leitor.reset();
        concluir(vaga, Leitura{std::nullopt, motivo});
    };
    const auto retidos = [&] {
        std::size_t total = 0;
        for (const Vaga& vaga : vagas) {
            total += vaga.recepção.retidos();
        }
        return total;
    };

    // A piece of a reader's output, or its end.
    const auto receber = [&](const Chegada& chegada) {
        Vaga& vaga = vagas[chegada.vaga];
        if (chegada.geração != vaga.geração || !vaga.leitor) {
            return;  // the last words of a reader already replaced
        }
        if (chegada.bytes.empty() || !vaga.arquivo) {
            // The reader ended, or spoke with no PDF to read.
            vaga.leitor.reset();
            if (vaga.arquivo) {
                concluir(vaga, Leitura{std::nullopt, motivo_leitor_falhou});
            }
            return;
        }
        using Estado = leitor::Recepção::Estado;
        const Estado estado = vaga.recepção.receber(chegada.bytes);
        const auto agora = PrazoLeitura::Relogio::now();
        if (vaga.recepção.aberto()) {
            vaga.prazo->abriu(agora);
            vaga.prazo->leu(vaga.recepção.páginas_lidas() - vaga.páginas, agora);
            vaga.páginas = vaga.recepção.páginas_lidas();
        }
        switch (estado) {
            case Estado::pronto:
                concluir(vaga, Leitura{vaga.recepção.tomar_texto(), {}});
                break;
            case Estado::falhou:
                concluir(vaga, Leitura{std::nullopt, vaga.recepção.motivo()});
                break;
            case Estado::inválido:
                desistir(vaga, motivo_leitor_falhou);
                break;
            case Estado::grande_demais:
                desistir(vaga, motivo_texto_grande);
                break;
            case Estado::lendo:
                if (retidos() > opções_.texto.ao_mesmo_tempo) {
                    desistir(vaga, motivo_texto_junto);
                }
                break;
        }
    };

    // A stop wakes the wait below; the readers end with their slots.
    const std::stop_callback ao_parar(opções_.parada, [&caixa] { caixa.acordar(); });
    while (feitos < caminhos.size() && !opções_.parada.stop_requested()) {
        for (std::size_t i = 0; i < vagas.size() && próximo < caminhos.size(); ++i) {
            Vaga& vaga = vagas[i];
            if (vaga.arquivo) {
                continue;
            }
            if (!vaga.leitor) {
                vaga.leitor = std::make_unique<Leitor>(executável, i, ++vaga.geração, caixa);
            }
            vaga.arquivo = próximo++;
            const std::string& caminho = caminhos[*vaga.arquivo];
            vaga.recepção.recomeçar(limites_do_arquivo(caminho, opções_.texto));
            vaga.prazo.emplace(opções_.orçamento, PrazoLeitura::Relogio::now());
            vaga.páginas = 0;
            if (!vaga.leitor->pedir(caminho)) {
                desistir(vaga, motivo_leitor_falhou);
            }
        }

        std::optional<PrazoLeitura::Relogio::time_point> prazo;
        for (const Vaga& vaga : vagas) {
            if (vaga.arquivo) {
                const auto p = vaga.prazo->prazo();
                prazo = prazo ? std::min(*prazo, p) : p;
            }
        }

        if (std::optional<Chegada> chegada = caixa.tirar(prazo)) {
            receber(*chegada);
        }

        // Whoever is past the deadline is out.
        const auto agora = PrazoLeitura::Relogio::now();
        for (Vaga& vaga : vagas) {
            if (vaga.arquivo && agora >= vaga.prazo->prazo()) {
                desistir(vaga, motivo_tempo_esgotado);
            }
        }
    }
}

void ler_pdfs(const std::vector<std::string>& caminhos, const OpçõesLeitores& opções,
              const std::function<void(std::size_t, Leitura&&)>& pronta) {
    PoolLeitores(opções).ler(caminhos, pronta);
}

}  // namespace saldora::processo
