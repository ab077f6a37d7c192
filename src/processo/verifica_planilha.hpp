// The folder run's closing check that the workbook is in the folder, apart so
// that its exact name comparison can be tested on its own; nothing outside the
// folder run calls it. The check keeps its established name,
// verifica_arquivo_csv, though what it looks for is the .xlsx workbook.
#pragma once

#include <filesystem>
#include <string_view>

namespace saldora::processo {

// True when listing `pasta` yields a name equal to `nome_arquivo` byte for
// byte (so case and composition count). A folder that cannot be listed, for
// instance one removed meanwhile, yields false.
bool verifica_arquivo_csv(const std::filesystem::path& pasta, std::string_view nome_arquivo);

}  // namespace saldora::processo
