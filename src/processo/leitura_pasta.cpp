// The folder run: lists the chosen folder, has the readers bring back the
// text of every PDF in it, recognises each, writes the workbook and checks
// that it is there.
#include "processo/leitura_pasta.hpp"

#include <algorithm>
#include <ctime>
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
#include "processo/nome_pdf.hpp"
#include "processo/pdf/pasta_aberta.hpp"
#include "processo/planilha/formato/titulo_planilha.hpp"
#include "processo/planilha/planilha.hpp"
#include "processo/reconhecimento/reconhecimento.hpp"
#include "processo/texto/legibilidade.hpp"
#include "processo/verifica_planilha.hpp"

namespace saldora::processo {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view título = "Aviso do sistema";

// A name that ends in ".pdf" with capitals among its letters ("X.PDF",
// "y.Pdf") where the system tells them from ".pdf": passed over, but the
// accountant is told. Only the name counts (é_nome_pdf): "x.pdf.bak" is
// passed over, a sub-folder called "x.pdf" is not.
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

// Why a text that no recogniser took cannot be a statement at all, before
// any reason of recognition: a scan, or a font without a map to characters.
std::optional<std::string> motivo_ilegível(std::string_view texto) {
    switch (unicode::legibilidade(texto)) {
        case unicode::Legibilidade::sem_texto:
            return "é uma imagem digitalizada (o PDF não tem texto): salve o extrato de novo pelo "
                   "internet banking, em PDF";
        case unicode::Legibilidade::sem_mapa:
            return "o texto deste PDF não pode ser lido (fonte sem mapa de caracteres)";
        case unicode::Legibilidade::legível:
            break;
    }
    return std::nullopt;
}

// Recognises the text a reader brought back; only a text that no recogniser
// takes goes on to what its page images gave, whose rows must prove. The
// images' reason replaces the text's only where the text is no words at
// all. A failure of either step skips the file; the observer alone hears of
// it.
Resultado reconhecer(Leitura leitura) {
    if (!leitura.texto) {
        return {{}, std::move(leitura.motivo)};
    }
    try {
        return {reconhecer_extrato(*leitura.texto), std::nullopt};
    } catch (const FalhaReconhecimento& e) {
        std::optional<std::string> ilegível = motivo_ilegível(leitura.texto->vista());
        if (leitura.texto_imagens) {
            try {
                if (std::optional<ExtratoReconhecido> r =
                        reconhecer_de_imagem(*leitura.texto_imagens)) {
                    return {std::move(*r), std::nullopt};
                }
            } catch (const FalhaReconhecimento& f) {
                if (ilegível) {
                    return {{}, f.what()};
                }
            }
        }
        if (ilegível) {
            return {{}, std::move(ilegível)};
        }
        return {{}, e.what()};
    } catch (const std::exception& e) {
        return {{}, e.what()};
    }
}

// "a", "a e b", "a, b e c".
std::string em_lista(const std::vector<std::string>& itens) {
    std::string texto;
    for (std::size_t i = 0; i < itens.size(); ++i) {
        texto += (i == 0 ? "" : i + 1 == itens.size() ? " e " : ", ") + itens[i];
    }
    return texto;
}

// A row already in the list, with the file and the period it came from.
struct Linha {
    std::string nome_arquivo;
    InfExtraida inf;
    std::optional<Período> período;
};

bool mesma_conta(const InfExtraida& a, const InfExtraida& b) {
    return a.origem == b.origem && a.conta_referencia == b.conta_referencia;
}

// Puts the results, which arrive in any order, back in listing order: each
// one reaches the observer and the list as soon as all before it have. A
// statement that an earlier file gave already, to the byte (account,
// balance and period, all three known; read from text or from images),
// takes no second row; other rows of an account that an earlier file gave
// stay, with a note naming the files.
class Montagem {
public:
    Montagem(const std::vector<std::string>& nomes, ObservadorPasta* observador)
        : nomes_(nomes), observador_(observador), resultados_(nomes.size()) {}

    // The note for statements whose period is not December of `ano`, the
    // year the declaration names; empty when every period is, or is unknown.
    std::string aviso_períodos(int ano) const {
        std::vector<std::string> outros;
        for (const Linha& l : linhas_) {
            if (l.período && (l.período->mês != 12 || l.período->ano != ano) &&
                std::find(outros.begin(), outros.end(), l.período->mês_ano()) == outros.end()) {
                outros.push_back(l.período->mês_ano());
            }
        }
        if (outros.empty()) {
            return {};
        }
        return "os extratos são de " + em_lista(outros) +
               ", e a declaração é de 31 de dezembro de " + std::to_string(ano);
    }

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
        std::vector<std::string> avisos;
        if (!resultado.extrato.aviso.empty()) {
            avisos.push_back(resultado.extrato.aviso);
        }
        // A fund statement of another fund stays in the list as nothing.
        if (registros.empty()) {
            dados_.emplace_back(std::nullopt);
            if (observador_) {
                observador_->sem_registro(nome);
            }
        }
        for (std::size_t i = 0; i < registros.size(); ++i) {
            std::optional<Período> período = resultado.extrato.período(i);
            if (const Linha* igual = mesmo_extrato(nome, registros[i], período)) {
                if (observador_) {
                    observador_->repetido(nome, registros[i],
                                          "repete o extrato de " + coluna_c(registros[i]) +
                                              " que está em " + igual->nome_arquivo +
                                              " (mesma conta, período e saldo): a planilha tem "
                                              "uma linha só para ele");
                }
                continue;
            }
            std::vector<std::string> arquivos;
            for (const Linha& l : linhas_) {
                if (l.nome_arquivo != nome && mesma_conta(l.inf, registros[i]) &&
                    std::find(arquivos.begin(), arquivos.end(), l.nome_arquivo) == arquivos.end()) {
                    arquivos.push_back(l.nome_arquivo);
                }
            }
            if (!arquivos.empty()) {
                arquivos.push_back(nome);
                avisos.push_back("a conta " + coluna_c(registros[i]) +
                                 " aparece mais de uma vez, em " + em_lista(arquivos) +
                                 ", com outro período ou outro saldo: confira qual vale");
            }
            if (registros[i].lido_de_imagem) {
                avisos.push_back("a linha de " + coluna_c(registros[i]) +
                                 " foi lida de uma imagem (o saldo confere com os lançamentos "
                                 "lidos): confira o saldo no extrato");
            }
            if (observador_) {
                observador_->registro(nome, registros[i]);
            }
            linhas_.push_back({nome, registros[i], std::move(período)});
            dados_.emplace_back(std::move(registros[i]));
        }
        if (observador_) {
            for (const std::string& aviso : avisos) {
                observador_->aviso(nome, aviso);
            }
        }
    }

    static std::string coluna_c(const InfExtraida& inf) {
        return inf.origem + inf.conta_referencia.value_or("");
    }

    // The row of another file that is this very statement, if any.
    const Linha* mesmo_extrato(const std::string& nome, const InfExtraida& inf,
                               const std::optional<Período>& período) const {
        if (!período || !inf.saldo || !inf.conta_referencia) {
            return nullptr;
        }
        for (const Linha& l : linhas_) {
            if (l.nome_arquivo != nome && mesma_conta(l.inf, inf) && l.inf.saldo == inf.saldo &&
                l.período && l.período->texto == período->texto) {
                return &l;
            }
        }
        return nullptr;
    }

    const std::vector<std::string>& nomes_;
    ObservadorPasta* observador_;
    std::vector<std::optional<Resultado>> resultados_;
    std::size_t próximo_ = 0;
    DadosTemporarios dados_;
    std::vector<Linha> linhas_;
};

}  // namespace

std::string texto_linhas_de_imagens(std::size_t linhas) {
    if (linhas == 0) {
        return {};
    }
    if (linhas == 1) {
        return "1 linha foi lida de uma imagem: confira o saldo";
    }
    return std::to_string(linhas) + " linhas foram lidas de imagens: confira os saldos";
}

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
    return executar_pasta(diretorio, observador, opções) == DesfechoPasta::gerada;
}

DesfechoPasta executar_pasta(const std::string& diretorio, ObservadorPasta* observador,
                             const OpçõesLeitores& opções) {
    using enum DesfechoPasta;
    try {
        if (!fs::exists(caminho_utf8(diretorio))) {
            mensagens::informacao(título, "O diretório especificado não existe.");
            return nao_gerada;
        }
        // Opened once: the listing, each PDF, the workbook and the closing
        // check all reach this very folder, even if its name is made to lead
        // elsewhere meanwhile.
        const PastaAberta pasta(diretorio);
        if (recupera_planilha_interrompida(pasta.acesso()) && observador) {
            observador->aviso_planilha(aviso_planilha_recuperada);
        }
        std::vector<std::string> nomes;
        for (EntradaPasta& entrada : pasta.listar()) {
            if (é_nome_pdf(entrada.nome)) {
                nomes.push_back(std::move(entrada.nome));
            } else if (observador && é_pdf_em_outras_letras(entrada.nome) &&
                       entrada.arquivo_regular) {
                observador->fora_da_regra(entrada.nome, motivo_fora_da_regra(entrada.nome));
            }
        }
        Montagem montagem(nomes, observador);
        std::size_t lidos = 0;
        if (observador) {
            observador->progresso(0, nomes.size());
        }
        OpçõesLeitores com_imagens = opções;
        if (observador) {
            com_imagens.lendo_imagem = [&](std::size_t índice, std::uint32_t página) {
                observador->lendo_imagem(nomes[índice], página, lidos, nomes.size());
            };
        }
        ler_pdfs(pasta, nomes, com_imagens, [&](std::size_t índice, Leitura&& leitura) {
            montagem.por(índice, reconhecer(std::move(leitura)));
            if (observador) {
                observador->progresso(++lidos, nomes.size());
            }
        });
        // A stopped run writes nothing: the earlier workbook stays as it was.
        if (opções.parada.stop_requested()) {
            return interrompida;
        }
        if (observador) {
            // The year the workbook's title names.
            const std::string aviso = montagem.aviso_períodos(ano_atual(std::time(nullptr)) - 1);
            if (!aviso.empty()) {
                observador->aviso_períodos(aviso);
            }
            observador->gravando_planilha();
        }
        const ResultadoPlanilha resultado =
            cria_planilha(montagem.dados(), pasta.acesso(), opções.parada);
        if (observador && !resultado.guardada.empty()) {
            observador->planilha_anterior_guardada(resultado);
        }
        return verifica_arquivo_csv(caminho_utf8(pasta.acesso()), nome_planilha) ? gerada
                                                                                 : nao_gerada;
    } catch (const PlanilhaInterrompida&) {
        return interrompida;
    } catch (const std::exception& e) {
        mensagens::erro(título, std::string("Erro encontrado:\n") + e.what());
        return nao_gerada;
    }
}

}  // namespace saldora::processo
