// The folder run: every statement PDF of a folder into the workbook.
#pragma once

#include <string>

#include "processo/inf_extraida.hpp"
#include "processo/leitores.hpp"

namespace saldora::processo {

// Told about each listed PDF; the batch command reports with it. The run
// without an observer skips failing files silently.
class ObservadorPasta {
public:
    virtual ~ObservadorPasta() = default;
    virtual void registro(const std::string& nome_arquivo, const InfExtraida& inf) = 0;
    virtual void sem_registro(const std::string& nome_arquivo) = 0;
    virtual void ignorado(const std::string& nome_arquivo, const std::string& motivo) = 0;
    // The earlier workbook had been changed since it was written, and is kept
    // in the folder under the name `nome` (see cria_planilha).
    virtual void planilha_anterior_guardada(const std::string& /*nome*/) {}
};

// Runs over `diretorio` and returns true exactly when the folder then holds
// "conciliação.xlsx". Shows its own box for a missing folder or a failure.
// The PDFs are read on reader processes, several at a time; rows and the
// observer's calls still follow the listing order.
bool ler_arquivos_pdf(const std::string& diretorio, ObservadorPasta* observador = nullptr);

// The same with the readers' program, number and budget set by the caller.
bool ler_arquivos_pdf(const std::string& diretorio, ObservadorPasta* observador,
                      const OpcoesLeitores& opcoes);

}  // namespace saldora::processo
