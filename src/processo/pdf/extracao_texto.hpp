// The text of a statement PDF: all pages in order, joined with nothing
// between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "processo/pdf/erro_extracao.hpp"

namespace saldora::processo {

// Throws ErroExtracao on any failure of the file system or the PDF reader,
// and once the pages give more than `máximo_texto` bytes of text.
std::string extração_texto(const std::string& caminho_pdf, const Progresso& progresso = {},
                           std::size_t máximo_texto = SIZE_MAX);

// The same for the file already open as `fd` (POSIX), which the folder run
// opened in the chosen folder and handed over.
std::string extração_texto_aberto(int fd, const Progresso& progresso = {},
                                  std::size_t máximo_texto = SIZE_MAX);

namespace pdf {
struct LeituraImagens;
struct TextoLido;
}  // namespace pdf

// The text, and the text read from the pages that are images (see
// pdf::ler_documento), of the file at `caminho_pdf`, or of the one open as
// `fd` when it is not negative (POSIX).
pdf::TextoLido extração_com_imagens(const std::string& caminho_pdf, int fd,
                                    const Progresso& progresso, std::size_t máximo_texto,
                                    const pdf::LeituraImagens& imagens);

struct LeituraArquivo;

// Why a file could not be read, as the run's report words it ("é um link;
// copie o arquivo para a pasta"); empty when it was read.
std::string motivo_leitura(const LeituraArquivo& leitura);

}  // namespace saldora::processo
