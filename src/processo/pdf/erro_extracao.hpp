// How reading a PDF's text reports its progress and fails, for the façade
// (extracao_texto.hpp) and the reading of the document below it.
#pragma once

#include <functional>
#include <stdexcept>

namespace saldora::processo {

// A file that cannot be read, is no PDF, is damaged or is locked by a user
// password. The text says which, for the batch command's report.
class ErroExtracao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Told once the document is open (`lidas` 0) and after each page it reads,
// with the document's page count; the PDF reader process reports with it.
using Progresso = std::function<void(int lidas, int total)>;

}  // namespace saldora::processo
