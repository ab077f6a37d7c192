// Real statement PDFs made by tests/support/gerar_pdf.py, with Debian's
// Python (also for the Windows programs, which run it under Wine). The
// including target links saldora_teste_suporte and defines SALDORA_PYTHON,
// SALDORA_GERAR_PDF and SALDORA_DADOS_TESTE (the tests/data folder).
#pragma once

#include <filesystem>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/arquivos.hpp"
#include "support/sistema.hpp"

namespace saldora::teste {

namespace fs = std::filesystem;

// A sample statement text of tests/data/extratos ("layout1" ... "layout6").
inline std::string texto_extrato(std::string_view nome) {
    return ler_arquivo(fs::path(SALDORA_DADOS_TESTE) / "extratos" / (std::string(nome) + ".txt"));
}

struct OpcoesPdf {
    std::string senha_usuario = {};
    std::string senha_dono = {};
    // "imagem" (a scan, no text), "sem-mapa" (a font without a map to
    // characters), "digitalizada" (the print scanned at 300 dpi) or
    // "sem-mapa-desenhada" (legible glyphs, no map); empty for the text as
    // drawn.
    std::string forma = {};
    // More of the generator's options ("--deitada", "--borrar-desde-linha").
    std::vector<std::string> extras = {};
};

// Renders each (PDF path, text) pair into a real PDF, in one run of the
// generator.
inline void gerar_pdfs(const std::vector<std::pair<fs::path, std::string>>& arquivos,
                       const OpcoesPdf& opcoes = {}) {
    PastaTemporaria textos;
    std::vector<std::string> comando{SALDORA_PYTHON, SALDORA_GERAR_PDF};
    int n = 0;
    for (const auto& [pdf, texto] : arquivos) {
        const fs::path entrada = textos / ("texto" + std::to_string(n++) + ".txt");
        gravar_arquivo(entrada, texto);
        comando.push_back(caminho_de_ferramenta(pdf));
        comando.push_back(caminho_de_ferramenta(entrada));
    }
    if (!opcoes.senha_usuario.empty()) {
        comando.insert(comando.end(), {"--senha-usuario", opcoes.senha_usuario});
    }
    if (!opcoes.senha_dono.empty()) {
        comando.insert(comando.end(), {"--senha-dono", opcoes.senha_dono});
    }
    if (!opcoes.forma.empty()) {
        comando.insert(comando.end(), {"--forma", opcoes.forma});
    }
    comando.insert(comando.end(), opcoes.extras.begin(), opcoes.extras.end());
    const ResultadoComando r = executar(comando, true);
    if (r.codigo != 0) {
        throw std::runtime_error("gerar_pdf.py falhou: " + r.saida);
    }
}

inline void gerar_pdf(const fs::path& pdf, const std::string& texto, const OpcoesPdf& opcoes = {}) {
    gerar_pdfs({{pdf, texto}}, opcoes);
}

// PDFs of the sample statements, made once per test process and copied where
// a test needs them.
class ExtratosDeExemplo {
public:
    // Copies the PDF of sample `nome` to `destino`.
    static void copiar(std::string_view nome, const fs::path& destino) {
        fs::copy_file(instancia().pdf(nome), destino, fs::copy_options::overwrite_existing);
    }

    // Makes the PDFs of several samples at once (one generator run).
    static void preparar(std::initializer_list<std::string_view> nomes) {
        instancia().gerar(nomes);
    }

private:
    static ExtratosDeExemplo& instancia() {
        static ExtratosDeExemplo e;
        return e;
    }

    fs::path pdf(std::string_view nome) {
        gerar({nome});
        return pdfs_.at(std::string(nome));
    }

    void gerar(std::initializer_list<std::string_view> nomes) {
        std::vector<std::pair<fs::path, std::string>> novos;
        for (const std::string_view nome : nomes) {
            if (!pdfs_.count(std::string(nome))) {
                novos.emplace_back(pasta_ / (std::string(nome) + ".pdf"), texto_extrato(nome));
            }
        }
        if (novos.empty()) {
            return;
        }
        gerar_pdfs(novos);
        for (const std::string_view nome : nomes) {
            pdfs_[std::string(nome)] = pasta_ / (std::string(nome) + ".pdf");
        }
    }

    PastaTemporaria pasta_;
    std::map<std::string, fs::path> pdfs_;
};

}  // namespace saldora::teste
