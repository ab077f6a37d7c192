// `extração_texto`: reads a statement file's bytes and hands them to the PDF
// reader. The file is checked on its descriptor before anything is read: only
// a regular file no larger than poppler can take is read, never through a
// symbolic link, and only as many bytes as it had then. It is closed before
// the document is parsed.
#include "processo/pdf/extracao_texto.hpp"

#include <climits>
#include <utility>
#include <vector>

#include "processo/pdf/documento_pdf.hpp"
#include "processo/pdf/leitura_arquivo.hpp"

namespace saldora::processo {

namespace {

// poppler takes the length of a document in memory as an int.
constexpr std::size_t maior_pdf = INT_MAX;

std::vector<char> ler_bytes(const std::string& caminho) {
    LeituraArquivo leitura = ler_arquivo_regular(caminho, maior_pdf);
    switch (leitura.falha) {
        case LeituraArquivo::Falha::nenhuma:
            break;
        case LeituraArquivo::Falha::estado:
            throw ErroExtracao("não foi possível ler o arquivo: " + leitura.sistema);
        case LeituraArquivo::Falha::nao_regular:
            throw ErroExtracao("não é um arquivo");
        case LeituraArquivo::Falha::link:
            throw ErroExtracao("é um link; copie o arquivo para a pasta");
        case LeituraArquivo::Falha::abertura:
            throw ErroExtracao("não foi possível abrir o arquivo");
        case LeituraArquivo::Falha::grande_demais:
            throw ErroExtracao("arquivo grande demais");
        case LeituraArquivo::Falha::leitura:
            throw ErroExtracao("não foi possível ler o arquivo");
    }
    return std::move(leitura.bytes);
}

}  // namespace

std::string extração_texto(const std::string& caminho_pdf, const Progresso& progresso,
                           std::size_t máximo_texto) {
    return pdf::texto_do_documento(ler_bytes(caminho_pdf), progresso, máximo_texto);
}

}  // namespace saldora::processo
