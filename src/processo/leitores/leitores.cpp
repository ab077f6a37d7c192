// The readers' pool: one thread per reader passes its raw output to the
// run's thread, which decodes it, keeps the budgets, and hands out paths.
#include "processo/leitores/leitores.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "processo/leitores/processo_filho.hpp"
#include "processo/leitores/protocolo_leitor.hpp"

namespace saldora::processo {

namespace {

using Relogio = OrcamentoLeitura::Relogio;

// A piece of a reader's output; empty when the output has closed.
struct Chegada {
    std::size_t vaga;
    unsigned geracao;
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

    // The next piece, waiting at most until `ate` (for ever without it).
    std::optional<Chegada> tirar(std::optional<Relogio::time_point> ate) {
        std::unique_lock trava(mutex_);
        const auto tem = [this] { return !fila_.empty(); };
        if (ate) {
            if (!aviso_.wait_until(trava, *ate, tem)) {
                return std::nullopt;
            }
        } else {
            aviso_.wait(trava, tem);
        }
        Chegada chegada = std::move(fila_.front());
        fila_.pop_front();
        return chegada;
    }

private:
    std::mutex mutex_;
    std::condition_variable aviso_;
    std::deque<Chegada> fila_;
};

// One reader process and the thread that forwards its output.
class Leitor {
public:
    Leitor(const std::filesystem::path& executavel, std::size_t vaga, unsigned geracao,
           Caixa& caixa)
        : processo_(executavel) {
        thread_ = std::thread([this, vaga, geracao, &caixa] {
            std::string bloco(65536, '\0');
            for (;;) {
                const std::size_t n = processo_.ler(bloco.data(), bloco.size());
                caixa.por({vaga, geracao, bloco.substr(0, n)});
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
    unsigned geracao = 0;
    std::optional<std::size_t> arquivo;
    Relogio::time_point pedido;
    std::optional<Relogio::time_point> aberto;
    leitor::Recepcao recepcao;
};

unsigned quantidade_de_leitores(const OpcoesLeitores& opcoes, std::size_t arquivos) {
    const unsigned quantidade =
        opcoes.quantidade > 0 ? opcoes.quantidade : std::min(processadores_disponiveis(), 8u);
    return static_cast<unsigned>(std::min<std::size_t>(quantidade, arquivos));
}

}  // namespace

void ler_pdfs(const std::vector<std::string>& caminhos, const OpcoesLeitores& opcoes,
              const std::function<void(std::size_t, Leitura&&)>& pronta) {
    const std::filesystem::path executavel =
        opcoes.executavel.empty() ? executavel_vizinho("saldora-leitor") : opcoes.executavel;
    Caixa caixa;
    std::vector<Vaga> vagas(quantidade_de_leitores(opcoes, caminhos.size()));
    std::size_t proximo = 0;
    std::size_t feitos = 0;

    const auto concluir = [&](Vaga& vaga, Leitura leitura) {
        const std::size_t indice = *vaga.arquivo;
        vaga.arquivo.reset();
        ++feitos;
        pronta(indice, std::move(leitura));
    };
    const auto falha = [](const char* motivo) { return Leitura{std::nullopt, motivo}; };

    // A piece of a reader's output, or its end.
    const auto receber = [&](const Chegada& chegada) {
        Vaga& vaga = vagas[chegada.vaga];
        if (chegada.geracao != vaga.geracao || !vaga.leitor) {
            return;  // the last words of a reader already replaced
        }
        if (chegada.bytes.empty() || !vaga.arquivo) {
            // The reader ended, or spoke with no PDF to read.
            vaga.leitor.reset();
            if (vaga.arquivo) {
                concluir(vaga, falha(motivo_leitor_falhou));
            }
            return;
        }
        using Estado = leitor::Recepcao::Estado;
        const Estado estado = vaga.recepcao.receber(chegada.bytes);
        if (vaga.recepcao.aberto() && !vaga.aberto) {
            vaga.aberto = Relogio::now();
        }
        if (estado == Estado::pronto) {
            concluir(vaga, Leitura{vaga.recepcao.tomar_texto(), {}});
        } else if (estado == Estado::falhou) {
            concluir(vaga, Leitura{std::nullopt, vaga.recepcao.motivo()});
        } else if (estado == Estado::invalido) {
            vaga.leitor.reset();
            concluir(vaga, falha(motivo_leitor_falhou));
        }
    };

    while (feitos < caminhos.size()) {
        for (std::size_t i = 0; i < vagas.size() && proximo < caminhos.size(); ++i) {
            Vaga& vaga = vagas[i];
            if (vaga.arquivo) {
                continue;
            }
            if (!vaga.leitor) {
                vaga.leitor = std::make_unique<Leitor>(executavel, i, ++vaga.geracao, caixa);
            }
            vaga.arquivo = proximo++;
            vaga.recepcao.recomecar();
            vaga.pedido = Relogio::now();
            vaga.aberto.reset();
            if (!vaga.leitor->pedir(caminhos[*vaga.arquivo])) {
                vaga.leitor.reset();
                concluir(vaga, falha(motivo_leitor_falhou));
            }
        }

        std::optional<Relogio::time_point> prazo;
        for (const Vaga& vaga : vagas) {
            if (vaga.arquivo) {
                const auto p =
                    opcoes.orcamento.prazo(vaga.pedido, vaga.aberto, vaga.recepcao.páginas_lidas());
                prazo = prazo ? std::min(*prazo, p) : p;
            }
        }

        if (std::optional<Chegada> chegada = caixa.tirar(prazo)) {
            receber(*chegada);
        }

        // Whoever is past the deadline is out.
        const auto agora = Relogio::now();
        for (Vaga& vaga : vagas) {
            if (vaga.arquivo && agora >= opcoes.orcamento.prazo(vaga.pedido, vaga.aberto,
                                                                vaga.recepcao.páginas_lidas())) {
                vaga.leitor.reset();
                concluir(vaga, falha(motivo_tempo_esgotado));
            }
        }
    }
}

}  // namespace saldora::processo
