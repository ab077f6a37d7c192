// The readers' pool: one thread per reader starts it and passes its raw
// output to the run's thread, which decodes it, keeps the budgets, and hands
// out the files it opened, two to a reader while there are enough.
#include "processo/leitores/leitores.hpp"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "common/texto/caminho_utf8.hpp"
#include "processo/leitores/processo_filho.hpp"
#include "processo/leitores/protocolo/protocolo_leitor.hpp"
#include "processo/pdf/extracao_texto.hpp"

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

// One reader process and the thread that starts it and then forwards its
// output. The thread lives as long as the reader: on Linux a reader dies
// with the thread that started it. Readers of one pool start side by side.
class Leitor {
public:
    Leitor(const std::filesystem::path& executável, std::size_t vaga, unsigned geração,
           Caixa& caixa) {
        iniciado_ = início_.get_future();
        thread_ = std::thread([this, executável, vaga, geração, &caixa] {
            try {
                processo_.emplace(executável);
            } catch (...) {
                início_.set_exception(std::current_exception());
                return;
            }
            início_.set_value();
            std::string bloco(tamanho_bloco, '\0');
            for (;;) {
                const std::size_t n = processo_->ler(bloco.data(), bloco.size());
                caixa.por({vaga, geração, bloco.substr(0, n)});
                if (n == 0) {
                    return;
                }
            }
        });
    }
    ~Leitor() {
        encerrar();
        thread_.join();
    }
    Leitor(const Leitor&) = delete;
    Leitor& operator=(const Leitor&) = delete;

    // Ends the reader at once, without waiting for it: the pool ends all its
    // readers first and then waits for them, so that they die side by side.
    void encerrar() {
        if (iniciado_.valid()) {
            iniciado_.wait();
        }
        if (processo_) {
            processo_->matar();
        }
    }

    // Asks for the PDF at `caminho`, open as `arquivo` where the platform
    // hands files over, once the reader has started; throws what kept it
    // from starting.
    bool pedir(const std::string& caminho, const ArquivoAberto& arquivo) {
        if (iniciado_.valid()) {
            iniciado_.get();
        }
        return processo_->escrever(leitor::pedido(caminho), arquivo.get());
    }

private:
    // A statement's whole text in one piece, most of the time.
    static constexpr std::size_t tamanho_bloco = std::size_t{1} << 20;

    std::promise<void> início_;
    std::future<void> iniciado_;
    std::optional<ProcessoFilho> processo_;
    std::thread thread_;
};

// A reader's place in the pool and the PDFs it holds: the first is the one
// it reads, the next waits in its input so that it starts the moment the
// first is sent.
struct Vaga {
    std::unique_ptr<Leitor> leitor;
    unsigned geração = 0;
    std::deque<std::size_t> arquivos;
    std::optional<PrazoLeitura> prazo;  // of the first
    std::uint32_t páginas = 0;          // pages already paid into the deadline
    std::uint32_t imagens = 0;          // of them, read as images
    std::uint32_t imagem_dita = 0;      // the image page last told
    leitor::Recepção recepção;
};

// Tells every reader of the pool to end, however the pool ends; the slots
// then wait for them.
struct Encerramento {
    std::vector<Vaga>& vagas;
    ~Encerramento() {
        for (Vaga& vaga : vagas) {
            if (vaga.leitor) {
                vaga.leitor->encerrar();
            }
        }
    }
};

// The requests a reader holds at most.
constexpr std::size_t pedidos_por_leitor = 2;

unsigned quantidade_de_leitores(const OpçõesLeitores& opções, std::size_t arquivos) {
    const unsigned quantidade =
        opções.quantidade > 0 ? opções.quantidade : processadores_disponíveis();
    return static_cast<unsigned>(std::min<std::size_t>(quantidade, arquivos));
}

// What a file of `tamanho` bytes can hold: a page costs a PDF at
// least the few bytes of a reference to it, and text, even drawn again and
// again from shared streams, is held to 64 bytes for every byte of the file
// over a first MiB. A size the system cannot tell leaves the run's limits.
leitor::LimitesRecepção limites_do_arquivo(std::optional<std::uintmax_t> conhecido,
                                           const std::string& caminho, const LimitesTexto& texto) {
    leitor::LimitesRecepção limites{.texto = texto.por_pdf};
    std::error_code erro;
    const std::uintmax_t tamanho =
        conhecido ? *conhecido : std::filesystem::file_size(caminho_utf8(caminho), erro);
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

void PoolLeitores::ler(const PastaAberta& pasta, const std::vector<std::string>& nomes,
                       const std::function<void(std::size_t, Leitura&&)>& pronta) {
    const std::filesystem::path executável =
        opções_.executável.empty() ? executável_vizinho("saldora-leitor") : opções_.executável;
    Caixa caixa;
    std::vector<Vaga> vagas(quantidade_de_leitores(opções_, nomes.size()));
    const Encerramento encerramento{vagas};
    std::size_t próximo = 0;
    std::deque<std::size_t> devolvidos;  // held by a reader that was replaced
    std::size_t feitos = 0;
    // The size of each file as it was opened, where the system told it.
    std::vector<std::optional<std::uintmax_t>> tamanhos(nomes.size());

    const auto pendentes = [&] { return devolvidos.size() + (nomes.size() - próximo); };
    const auto tirar_pendente = [&] {
        if (devolvidos.empty()) {
            return próximo++;
        }
        const std::size_t índice = devolvidos.front();
        devolvidos.pop_front();
        return índice;
    };
    // The reader's first PDF starts its budget and its limits now.
    const auto começar = [&](Vaga& vaga) {
        vaga.páginas = 0;
        vaga.imagens = 0;
        vaga.imagem_dita = 0;
        if (vaga.arquivos.empty()) {
            vaga.prazo.reset();
            vaga.recepção.recomeçar();
            return;
        }
        const std::size_t índice = vaga.arquivos.front();
        vaga.recepção.recomeçar(
            limites_do_arquivo(tamanhos[índice], pasta.caminho_de(nomes[índice]), opções_.texto));
        vaga.prazo.emplace(opções_.orçamento, PrazoLeitura::Relogio::now());
    };
    const auto concluir = [&](Vaga& vaga, Leitura leitura) {
        const std::size_t índice = vaga.arquivos.front();
        vaga.arquivos.pop_front();
        começar(vaga);
        ++feitos;
        pronta(índice, std::move(leitura));
    };
    // Gives the first PDF up and the reader with it; the PDFs it held besides
    // go to the next reader free.
    const auto desistir = [&](Vaga& vaga, const char* motivo) {
        vaga.leitor.reset();
        const std::size_t índice = vaga.arquivos.front();
        devolvidos.insert(devolvidos.begin(), vaga.arquivos.begin() + 1, vaga.arquivos.end());
        vaga.arquivos.clear();
        começar(vaga);
        ++feitos;
        pronta(índice, Leitura{std::nullopt, motivo});
    };
    const auto retidos = [&] {
        std::size_t total = 0;
        for (const Vaga& vaga : vagas) {
            total += vaga.recepção.retidos();
        }
        return total;
    };

    // A piece of a reader's output, or its end. A piece may end one PDF's
    // answer and begin the next one's.
    const auto receber = [&](Chegada chegada) {
        Vaga& vaga = vagas[chegada.vaga];
        if (chegada.geração != vaga.geração || !vaga.leitor) {
            return;  // the last words of a reader already replaced
        }
        if (chegada.bytes.empty()) {
            // The reader ended.
            if (vaga.arquivos.empty()) {
                vaga.leitor.reset();
            } else {
                desistir(vaga, motivo_leitor_falhou);
            }
            return;
        }
        std::string bytes = std::move(chegada.bytes);
        while (!bytes.empty()) {
            if (vaga.arquivos.empty()) {
                vaga.leitor.reset();  // it spoke with no PDF to read
                return;
            }
            using Estado = leitor::Recepção::Estado;
            const Estado estado = vaga.recepção.receber(bytes);
            bytes.clear();
            const auto agora = PrazoLeitura::Relogio::now();
            if (vaga.recepção.aberto()) {
                const leitor::Recepção& r = vaga.recepção;
                vaga.prazo->abriu(agora);
                vaga.prazo->leu(r.páginas_lidas() - vaga.páginas, r.imagens_lidas() - vaga.imagens,
                                agora);
                vaga.prazo->lendo_imagem(r.lendo_imagem() != 0);
                vaga.páginas = r.páginas_lidas();
                vaga.imagens = r.imagens_lidas();
                if (r.lendo_imagem() != 0 && r.lendo_imagem() != vaga.imagem_dita) {
                    vaga.imagem_dita = r.lendo_imagem();
                    if (opções_.lendo_imagem) {
                        opções_.lendo_imagem(vaga.arquivos.front(), r.lendo_imagem());
                    }
                }
            }
            switch (estado) {
                case Estado::pronto: {
                    Leitura leitura{
                        vaga.recepção.tomar_texto(), {}, vaga.recepção.tomar_texto_imagens()};
                    bytes = vaga.recepção.tomar_sobra();
                    concluir(vaga, std::move(leitura));
                    break;
                }
                case Estado::falhou: {
                    Leitura leitura{std::nullopt, vaga.recepção.motivo()};
                    bytes = vaga.recepção.tomar_sobra();
                    concluir(vaga, std::move(leitura));
                    break;
                }
                case Estado::inválido:
                    desistir(vaga, motivo_leitor_falhou);
                    return;
                case Estado::grande_demais:
                    desistir(vaga, motivo_texto_grande);
                    return;
                case Estado::lendo:
                    if (retidos() > opções_.texto.ao_mesmo_tempo) {
                        desistir(vaga, motivo_texto_junto);
                    }
                    return;
            }
        }
    };

    // Hands PDFs out: one to every reader first, then one more to queue
    // while there are PDFs enough for all (near the end a queued PDF would
    // wait behind another while a reader sits idle). Readers missing are
    // started first, side by side.
    const auto distribuir = [&] {
        for (std::size_t i = 0; i < vagas.size(); ++i) {
            if (!vagas[i].leitor && pendentes() > 0) {
                vagas[i].leitor =
                    std::make_unique<Leitor>(executável, i, ++vagas[i].geração, caixa);
            }
        }
        for (std::size_t fila = 1; fila <= pedidos_por_leitor; ++fila) {
            for (Vaga& vaga : vagas) {
                if (!vaga.leitor || vaga.arquivos.size() >= fila || pendentes() == 0 ||
                    (fila > 1 && pendentes() < vagas.size())) {
                    continue;
                }
                // Opened in the folder the run holds; what cannot be opened
                // there needs no reader.
                const std::size_t índice = tirar_pendente();
                AberturaArquivo aberta = pasta.abrir(nomes[índice]);
                if (aberta.falha != LeituraArquivo::Falha::nenhuma) {
                    ++feitos;
                    pronta(índice,
                           Leitura{std::nullopt, motivo_leitura(LeituraArquivo::falhou(
                                                     aberta.falha, std::move(aberta.sistema)))});
                    continue;
                }
                tamanhos[índice] = aberta.tamanho_conhecido
                                       ? std::optional<std::uintmax_t>(aberta.tamanho)
                                       : std::nullopt;
                vaga.arquivos.push_back(índice);
                if (vaga.arquivos.size() == 1) {
                    começar(vaga);
                }
                if (!vaga.leitor->pedir(pasta.caminho_de(nomes[índice]), aberta.arquivo)) {
                    desistir(vaga, motivo_leitor_falhou);
                }
            }
        }
    };

    // A stop wakes the wait below; the readers end with their slots.
    const std::stop_callback ao_parar(opções_.parada, [&caixa] { caixa.acordar(); });
    while (feitos < nomes.size() && !opções_.parada.stop_requested()) {
        distribuir();
        if (feitos == nomes.size()) {
            break;
        }

        std::optional<PrazoLeitura::Relogio::time_point> prazo;
        for (const Vaga& vaga : vagas) {
            if (vaga.prazo) {
                const auto p = vaga.prazo->prazo();
                prazo = prazo ? std::min(*prazo, p) : p;
            }
        }

        if (std::optional<Chegada> chegada = caixa.tirar(prazo)) {
            receber(std::move(*chegada));
        }

        // Whoever is past the deadline is out.
        const auto agora = PrazoLeitura::Relogio::now();
        for (Vaga& vaga : vagas) {
            if (vaga.prazo && agora >= vaga.prazo->prazo()) {
                desistir(vaga, motivo_tempo_esgotado);
            }
        }
    }
}

void ler_pdfs(const PastaAberta& pasta, const std::vector<std::string>& nomes,
              const OpçõesLeitores& opções,
              const std::function<void(std::size_t, Leitura&&)>& pronta) {
    PoolLeitores(opções).ler(pasta, nomes, pronta);
}

}  // namespace saldora::processo
