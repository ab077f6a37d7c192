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

std::vector<char> bytes_ou_falha(LeituraArquivo leitura) {
    if (leitura.falha != LeituraArquivo::Falha::nenhuma) {
        throw ErroExtracao(motivo_leitura(leitura));
    }
    return std::move(leitura.bytes);
}

}  // namespace

std::string motivo_leitura(const LeituraArquivo& leitura) {
    switch (leitura.falha) {
        case LeituraArquivo::Falha::nenhuma:
            break;
        case LeituraArquivo::Falha::estado:
            return "não foi possível ler o arquivo: " + leitura.sistema;
        case LeituraArquivo::Falha::nao_regular:
            return "não é um arquivo";
        case LeituraArquivo::Falha::link:
            return "é um link; copie o arquivo para a pasta";
        case LeituraArquivo::Falha::abertura:
            return "não foi possível abrir o arquivo";
        case LeituraArquivo::Falha::grande_demais:
            return "arquivo grande demais";
        case LeituraArquivo::Falha::leitura:
            return "não foi possível ler o arquivo";
    }
    return {};
}

std::string extração_texto(const std::string& caminho_pdf, const Progresso& progresso,
                           std::size_t máximo_texto) {
    return pdf::texto_do_documento(bytes_ou_falha(ler_arquivo_regular(caminho_pdf, maior_pdf)),
                                   progresso, máximo_texto);
}

pdf::TextoLido extração_com_imagens(const std::string& caminho_pdf, int fd,
                                    const Progresso& progresso, std::size_t máximo_texto,
                                    const pdf::LeituraImagens& imagens) {
    LeituraArquivo leitura = fd >= 0 ? ler_descritor_regular(fd, maior_pdf)
                                     : ler_arquivo_regular(caminho_pdf, maior_pdf);
    return pdf::ler_documento(bytes_ou_falha(std::move(leitura)), progresso, máximo_texto,
                              &imagens);
}

std::string extração_texto_aberto(int fd, const Progresso& progresso, std::size_t máximo_texto) {
    return pdf::texto_do_documento(bytes_ou_falha(ler_descritor_regular(fd, maior_pdf)), progresso,
                                   máximo_texto);
}

}  // namespace saldora::processo
