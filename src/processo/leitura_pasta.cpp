// The folder run: lists the chosen folder, has the readers bring back the
// text of every PDF in it, recognises each, writes the workbook and checks
// that it is there.
#include "processo/leitura_pasta.hpp"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "common/mensagens.hpp"
#include "common/texto/caminho_utf8.hpp"
#include "processo/leitores/leitores.hpp"
#include "processo/planilha/planilha.hpp"
#include "processo/reconhecimento/reconhecimento.hpp"
#include "processo/verifica_planilha.hpp"

namespace saldora::processo {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view título = "Aviso do sistema";

// Only the name counts, case-sensitively: "X.PDF" and "x.pdf.bak" are passed
// over, a sub-folder called "x.pdf" is not.
bool é_nome_pdf(std::string_view nome) { return nome.ends_with(".pdf"); }

// A name that ends in ".pdf" with capitals among its letters ("X.PDF",
// "y.Pdf"): passed over, but the accountant is told.
bool é_pdf_em_outras_letras(std::string_view nome) {
    if (nome.size() < 4 || é_nome_pdf(nome)) {
        return false;
    }
    std::string fim(nome.substr(nome.size() - 4));
    for (char& c : fim) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return fim == ".pdf";
}

std::string motivo_fora_da_regra(std::string_view nome) {
    return "não foi lido: só são lidos os arquivos cujo nome termina em \".pdf\", em letras "
           "minúsculas, e este termina em \"" +
           std::string(nome.substr(nome.size() - 4)) + "\"; renomeie-o para terminar em \".pdf\"";
}

// What became of one listed PDF: a recognition result, or why it is out.
struct Resultado {
    ExtratoReconhecido extrato;
    std::optional<std::string> motivo;
};

// Recognises the text a reader brought back. A failure of either step skips
// the file; the observer alone hears of it.
Resultado reconhecer(Leitura leitura) {
    if (!leitura.texto) {
        return {{}, std::move(leitura.motivo)};
    }
    try {
        return {reconhecer_extrato(*leitura.texto), std::nullopt};
    } catch (const FalhaReconhecimento& e) {
        return {{}, std::string("extrato não reconhecido: ") + e.what()};
    } catch (const std::exception& e) {
        return {{}, e.what()};
    }
}

// Puts the results, which arrive in any order, back in listing order: each
// one reaches the observer and the list as soon as all before it have.
class Montagem {
public:
    Montagem(const std::vector<std::string>& nomes, ObservadorPasta* observador)
        : nomes_(nomes), observador_(observador), resultados_(nomes.size()) {}

    void por(std::size_t índice, Resultado resultado) {
        resultados_[índice] = std::move(resultado);
        while (próximo_ < resultados_.size() && resultados_[próximo_]) {
            entregar(nomes_[próximo_], std::move(*resultados_[próximo_]));
            resultados_[próximo_].reset();
            ++próximo_;
        }
    }

    DadosTemporarios& dados() { return dados_; }

private:
    void entregar(const std::string& nome, Resultado resultado) {
        if (resultado.motivo) {
            if (observador_) {
                observador_->ignorado(nome, *resultado.motivo);
            }
            return;
        }
        std::vector<InfExtraida>& registros = resultado.extrato.registros;
        if (observador_) {
            for (const InfExtraida& inf : registros) {
                observador_->registro(nome, inf);
            }
            if (registros.empty()) {
                observador_->sem_registro(nome);
            }
            if (!resultado.extrato.aviso.empty()) {
                observador_->aviso(nome, resultado.extrato.aviso);
            }
        }
        // A fund statement of another fund stays in the list as nothing.
        if (registros.empty()) {
            dados_.emplace_back(std::nullopt);
        }
        for (InfExtraida& inf : registros) {
            dados_.emplace_back(std::move(inf));
        }
    }

    const std::vector<std::string>& nomes_;
    ObservadorPasta* observador_;
    std::vector<std::optional<Resultado>> resultados_;
    std::size_t próximo_ = 0;
    DadosTemporarios dados_;
};

}  // namespace

bool verifica_arquivo_csv(const fs::path& pasta, std::string_view nome_arquivo) {
    std::error_code erro;
    fs::directory_iterator it(pasta, erro);
    for (; !erro && it != fs::directory_iterator(); it.increment(erro)) {
        if (texto_utf8(it->path().filename()) == nome_arquivo) {
            return true;
        }
    }
    return false;
}

bool ler_arquivos_pdf(const std::string& diretorio, ObservadorPasta* observador) {
    return ler_arquivos_pdf(diretorio, observador, OpçõesLeitores{});
}

bool ler_arquivos_pdf(const std::string& diretorio, ObservadorPasta* observador,
                      const OpçõesLeitores& opções) {
    const fs::path pasta = caminho_utf8(diretorio);
    try {
        if (!fs::exists(pasta)) {
            mensagens::informacao(título, "O diretório especificado não existe.");
            return false;
        }
        std::vector<std::string> nomes;
        std::vector<std::string> caminhos;
        for (const fs::directory_entry& entrada : fs::directory_iterator(pasta)) {
            std::string nome = texto_utf8(entrada.path().filename());
            if (é_nome_pdf(nome)) {
                caminhos.push_back(texto_utf8(entrada.path()));
                nomes.push_back(std::move(nome));
            } else if (observador && é_pdf_em_outras_letras(nome) && entrada.is_regular_file()) {
                observador->fora_da_regra(nome, motivo_fora_da_regra(nome));
            }
        }
        Montagem montagem(nomes, observador);
        std::size_t lidos = 0;
        if (observador) {
            observador->progresso(0, caminhos.size());
        }
        ler_pdfs(caminhos, opções, [&](std::size_t índice, Leitura&& leitura) {
            montagem.por(índice, reconhecer(std::move(leitura)));
            if (observador) {
                observador->progresso(++lidos, caminhos.size());
            }
        });
        // A stopped run writes nothing: the earlier workbook stays as it was.
        if (opções.parada.stop_requested()) {
            return false;
        }
        if (observador) {
            observador->gravando_planilha();
        }
        const ResultadoPlanilha resultado = cria_planilha(montagem.dados(), diretorio);
        if (observador && !resultado.guardada.empty()) {
            observador->planilha_anterior_guardada(resultado);
        }
    } catch (const std::exception& e) {
        mensagens::erro(título, std::string("Erro encontrado:\n") + e.what());
        return false;
    }
    return verifica_arquivo_csv(pasta, nome_planilha);
}

}  // namespace saldora::processo
