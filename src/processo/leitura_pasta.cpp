// The folder run: lists the chosen folder, reads and recognises every PDF in
// it, writes the workbook and checks that it is there.
#include "processo/leitura_pasta.hpp"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/caminho_utf8.hpp"
#include "common/mensagens.hpp"
#include "processo/extracao_texto.hpp"
#include "processo/planilha.hpp"
#include "processo/reconhecimento.hpp"
#include "processo/verifica_arquivo_csv.hpp"

namespace saldora::processo {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view título = "Aviso do sistema";

// Only the name counts, case-sensitively: "X.PDF" and "x.pdf.bak" are passed
// over, a sub-folder called "x.pdf" is not.
bool é_nome_pdf(std::string_view nome) { return nome.ends_with(".pdf"); }

// Extracts and recognises one PDF. A failure of either step skips the file;
// the observer alone hears of it.
void tratar_pdf(const fs::path& caminho, const std::string& nome, DadosTemporarios& dados,
                ObservadorPasta* observador) {
    std::optional<InfExtraida> resultado;
    std::optional<std::string> motivo;
    try {
        const std::string texto = extração_texto(texto_utf8(caminho));
        resultado = extrair_informação(texto);
    } catch (const ErroExtracao& e) {
        motivo = e.what();
    } catch (const FalhaReconhecimento& e) {
        motivo = std::string("extrato não reconhecido: ") + e.what();
    } catch (const std::exception& e) {
        motivo = e.what();
    }
    if (motivo) {
        if (observador) {
            observador->ignorado(nome, *motivo);
        }
        return;
    }
    if (observador) {
        if (resultado) {
            observador->registro(nome, *resultado);
        } else {
            observador->sem_registro(nome);
        }
    }
    dados.push_back(std::move(resultado));
}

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
    const fs::path pasta = caminho_utf8(diretorio);
    try {
        DadosTemporarios dados_temporarios;
        if (!fs::exists(pasta)) {
            mensagens::informacao(título, "O diretório especificado não existe.");
            return false;
        }
        for (const fs::directory_entry& entrada : fs::directory_iterator(pasta)) {
            const std::string nome = texto_utf8(entrada.path().filename());
            if (é_nome_pdf(nome)) {
                tratar_pdf(entrada.path(), nome, dados_temporarios, observador);
            }
        }
        cria_planilha(dados_temporarios, diretorio);
    } catch (const std::exception& e) {
        mensagens::erro(título, std::string("Erro encontrado:\n") + e.what());
        return false;
    }
    return verifica_arquivo_csv(pasta, nome_planilha);
}

}  // namespace saldora::processo
