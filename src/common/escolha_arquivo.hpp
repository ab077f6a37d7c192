// The file chooser as a seam, beside the folder chooser: a window asks for
// one existing file through it; the desktop program installs the modal Qt
// dialog, tests install an answer.
#pragma once

#include <functional>
#include <string>

namespace saldora::arquivo {

// Opens a modal chooser of one existing file titled `titulo`, offering the
// files `filtro` describes (Qt's form: "Certificados (*.crt *.pem)"), and
// returns the chosen file's path, or an empty text when the user cancels.
using Seletor = std::function<std::string(const std::string& titulo, const std::string& filtro)>;

// Installs the chooser and returns the previous one.
Seletor definir_seletor(Seletor seletor);

// Asks the installed chooser; with none installed, answers "cancelled".
std::string escolher_arquivo(const std::string& titulo, const std::string& filtro);

}  // namespace saldora::arquivo
