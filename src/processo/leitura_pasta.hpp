// The folder run: every statement PDF of a folder into the workbook.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "processo/leitores/leitores.hpp"
#include "processo/planilha/planilha.hpp"
#include "processo/reconhecimento/inf_extraida.hpp"

namespace saldora::processo {

// Told about each listed PDF, in listing order: each of its rows (a PDF of
// several accounts has several), nothing, or why it was left out; the batch
// command reports with it. The run
// without an observer skips failing files silently.
class ObservadorPasta {
public:
    virtual ~ObservadorPasta() = default;
    virtual void registro(const std::string& nome_arquivo, const InfExtraida& inf) = 0;
    virtual void sem_registro(const std::string& nome_arquivo) = 0;
    virtual void ignorado(const std::string& nome_arquivo, const std::string& motivo) = 0;
    // After the rows of a PDF that holds more statements than its rows show,
    // or whose account another PDF of the folder also gave. A PDF may have
    // several.
    virtual void aviso(const std::string& /*nome_arquivo*/, const std::string& /*aviso*/) {}
    // Instead of the row of a statement that an earlier PDF of the folder
    // already gave (same account, period and balance): the row is not
    // repeated, and `aviso` says which file has it.
    virtual void repetido(const std::string& nome_arquivo, const InfExtraida& /*inf*/,
                          const std::string& aviso) {
        this->aviso(nome_arquivo, aviso);
    }
    // Once, after the PDFs: the statements are not of December of the year
    // the declaration names.
    virtual void aviso_períodos(const std::string& /*aviso*/) {}
    // Before the PDFs are read: a file whose name ends in ".pdf" in other
    // letters ("X.PDF") where the system tells them apart (Linux), which the
    // run does not read, and why.
    virtual void fora_da_regra(const std::string& /*nome_arquivo*/, const std::string& /*motivo*/) {
    }
    // As each PDF's reader finishes (in any order): `lidos` of `total` read.
    virtual void progresso(std::size_t /*lidos*/, std::size_t /*total*/) {}
    // A reader began reading page `página` of `nome_arquivo` as an image,
    // `lidos` of `total` PDFs read so far.
    virtual void lendo_imagem(const std::string& /*nome_arquivo*/, std::uint32_t /*página*/,
                              std::size_t /*lidos*/, std::size_t /*total*/) {}
    // Every PDF read: the workbook is being written.
    virtual void gravando_planilha() {}
    // The earlier workbook had been changed since it was written, and is kept
    // in the folder (see cria_planilha), with what was carried from it.
    virtual void planilha_anterior_guardada(const ResultadoPlanilha& /*resultado*/) {}
    // Something the run did with the workbooks of the folder, in words.
    virtual void aviso_planilha(const std::string& /*texto*/) {}
};

// What a run shows of how far it is, while the readers work and then.
inline std::string texto_progresso(std::size_t lidos, std::size_t total) {
    return "Lendo " + std::to_string(lidos) + " de " + std::to_string(total) + " arquivos...";
}
inline constexpr const char* texto_gravando = "Gravando a planilha...";
// While a reader reads a page as an image (it takes seconds): "Lendo imagem
// da página 2...", short enough for the window's status line.
inline std::string texto_lendo_imagem(std::uint32_t página) {
    return "Lendo imagem da página " + std::to_string(página) + "...";
}

// The outcome's line for the rows read from page images: "3 linhas foram
// lidas de imagens: confira os saldos"; empty for none.
std::string texto_linhas_de_imagens(std::size_t linhas);

// Runs over `diretorio` and returns true exactly when the folder then holds
// "conciliação.xlsx". Shows its own box for a missing folder or a failure.
// The PDFs are read on reader processes, several at a time; rows and the
// observer's calls still follow the listing order.
bool ler_arquivos_pdf(const std::string& diretorio, ObservadorPasta* observador = nullptr);

// The same with the readers' program, number and budget set by the caller.
// When `opções.parada` is stopped before the workbook's replacement has
// begun, the run ends as soon as it can, changes no workbook, shows no box and
// returns false (see executar_pasta).
bool ler_arquivos_pdf(const std::string& diretorio, ObservadorPasta* observador,
                      const OpçõesLeitores& opções);

enum class DesfechoPasta { gerada, nao_gerada, interrompida };

// The same, telling a stopped run from the others. A stop requested before
// the workbook's replacement has begun (while PDFs or the earlier workbook
// are read) ends the run as soon as it can: no workbook changed, no box,
// `interrompida`. Once the replacement has begun a stop changes nothing and
// the run ends as usual.
DesfechoPasta executar_pasta(const std::string& diretorio, ObservadorPasta* observador,
                             const OpçõesLeitores& opções);

}  // namespace saldora::processo
