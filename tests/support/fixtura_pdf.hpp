// Test fixtures on disk: a unique temporary folder that removes itself, real
// statement PDFs made by tests/support/gerar_pdf.py, and running a command.
// The including target defines SALDORA_PYTHON, SALDORA_GERAR_PDF and
// SALDORA_DADOS_TESTE (the tests/data folder).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace saldora::teste {

namespace fs = std::filesystem;

// A new folder under the system's temporary folder, removed with all it holds.
class PastaTemporaria {
public:
    PastaTemporaria() {
        std::string modelo = (fs::temp_directory_path() / "saldora-teste-XXXXXX").string();
        if (!::mkdtemp(modelo.data())) {
            throw std::runtime_error("mkdtemp falhou");
        }
        caminho_ = modelo;
    }
    ~PastaTemporaria() {
        std::error_code erro;
        // A test may have left a folder read-only; removal needs write access.
        for (auto it = fs::recursive_directory_iterator(caminho_, erro);
             !erro && it != fs::recursive_directory_iterator(); it.increment(erro)) {
            if (it->is_directory(erro)) {
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, erro);
            }
        }
        fs::permissions(caminho_, fs::perms::owner_all, fs::perm_options::add, erro);
        fs::remove_all(caminho_, erro);
    }
    PastaTemporaria(const PastaTemporaria&) = delete;
    PastaTemporaria& operator=(const PastaTemporaria&) = delete;

    const fs::path& caminho() const { return caminho_; }
    fs::path operator/(std::string_view nome) const { return caminho_ / nome; }

private:
    fs::path caminho_;
};

inline void gravar_arquivo(const fs::path& caminho, std::string_view conteudo) {
    std::ofstream saida(caminho, std::ios::binary);
    saida.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
    if (!saida.flush()) {
        throw std::runtime_error("não foi possível gravar " + caminho.string());
    }
}

inline std::string ler_arquivo(const fs::path& caminho) {
    std::ifstream entrada(caminho, std::ios::binary);
    if (!entrada) {
        throw std::runtime_error("não foi possível ler " + caminho.string());
    }
    return {std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
}

// A sample statement text of tests/data/extratos ("layout1" ... "layout6").
inline std::string texto_extrato(std::string_view nome) {
    return ler_arquivo(fs::path(SALDORA_DADOS_TESTE) / "extratos" / (std::string(nome) + ".txt"));
}

// One argument for /bin/sh, in single quotes.
inline std::string aspas(std::string_view texto) {
    std::string saida = "'";
    for (const char c : texto) {
        if (c == '\'') {
            saida += "'\\''";
        } else {
            saida += c;
        }
    }
    return saida + "'";
}

struct ResultadoComando {
    int codigo = -1;
    std::string saida;
};

// Runs a shell command and returns its exit status and standard output.
inline ResultadoComando executar(const std::string& comando) {
    struct FecharPipe {
        void operator()(FILE* f) const { ::pclose(f); }
    };
    ResultadoComando resultado;
    FILE* bruto = ::popen(comando.c_str(), "r");
    if (!bruto) {
        throw std::runtime_error("popen falhou: " + comando);
    }
    std::unique_ptr<FILE, FecharPipe> pipe(bruto);
    char bloco[4096];
    std::size_t lidos = 0;
    while ((lidos = std::fread(bloco, 1, sizeof bloco, pipe.get())) > 0) {
        resultado.saida.append(bloco, lidos);
    }
    const int estado = ::pclose(pipe.release());
    resultado.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    return resultado;
}

struct OpcoesPdf {
    std::string senha_usuario;
    std::string senha_dono;
};

// Renders each (PDF path, text) pair into a real PDF, in one run of the
// generator.
inline void gerar_pdfs(const std::vector<std::pair<fs::path, std::string>>& arquivos,
                       const OpcoesPdf& opcoes = {}) {
    PastaTemporaria textos;
    std::string comando = aspas(SALDORA_PYTHON) + " " + aspas(SALDORA_GERAR_PDF);
    int n = 0;
    for (const auto& [pdf, texto] : arquivos) {
        const fs::path entrada = textos / ("texto" + std::to_string(n++) + ".txt");
        gravar_arquivo(entrada, texto);
        comando += " " + aspas(pdf.string()) + " " + aspas(entrada.string());
    }
    if (!opcoes.senha_usuario.empty()) {
        comando += " --senha-usuario " + aspas(opcoes.senha_usuario);
    }
    if (!opcoes.senha_dono.empty()) {
        comando += " --senha-dono " + aspas(opcoes.senha_dono);
    }
    const ResultadoComando r = executar(comando + " 1>&2");
    if (r.codigo != 0) {
        throw std::runtime_error("gerar_pdf.py falhou: " + comando);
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
