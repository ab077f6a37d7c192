// `extração_texto`: reads a statement file's bytes and hands them to the PDF
// reader. The file is closed before the document is parsed.
#include "processo/extracao_texto.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "processo/documento_pdf.hpp"

namespace saldora::processo {

namespace {

// The whole file as raw bytes. Only regular files are read: a folder or a
// named pipe whose name ends in ".pdf" fails here instead of blocking.
std::vector<char> ler_bytes(const std::string& caminho) {
    const std::filesystem::path arquivo(caminho);
    std::error_code erro;
    const auto estado = std::filesystem::status(arquivo, erro);
    if (erro) {
        throw ErroExtracao("não foi possível ler o arquivo: " + erro.message());
    }
    if (!std::filesystem::is_regular_file(estado)) {
        throw ErroExtracao("não é um arquivo");
    }
    std::ifstream entrada(arquivo, std::ios::binary);
    if (!entrada) {
        throw ErroExtracao("não foi possível abrir o arquivo");
    }
    std::vector<char> bytes;
    const auto tamanho = std::filesystem::file_size(arquivo, erro);
    if (!erro) {
        bytes.reserve(tamanho);
    }
    char bloco[65536];
    while (entrada.read(bloco, sizeof bloco) || entrada.gcount() > 0) {
        bytes.insert(bytes.end(), bloco, bloco + entrada.gcount());
    }
    if (entrada.bad()) {
        throw ErroExtracao("não foi possível ler o arquivo");
    }
    return bytes;
}

}  // namespace

std::string extração_texto(const std::string& caminho_pdf, const Progresso& progresso) {
    return pdf::texto_do_documento(ler_bytes(caminho_pdf), progresso);
}

}  // namespace saldora::processo
