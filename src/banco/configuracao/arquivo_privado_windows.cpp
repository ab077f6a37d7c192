// Whole files on Windows: a new file beside the target, flushed, then moved
// over it with MoveFileExW.
#include <windows.h>

#include <fstream>

#include "banco/configuracao/arquivo_privado.hpp"

namespace saldora::banco {

bool gravar_arquivo_privado(const std::filesystem::path& arquivo, std::string_view texto) {
    std::filesystem::path provisorio = arquivo;
    provisorio += L".novo";
    {
        std::ofstream saida(provisorio, std::ios::binary | std::ios::trunc);
        if (!saida.write(texto.data(), static_cast<std::streamsize>(texto.size())) ||
            !saida.flush()) {
            saida.close();
            ::DeleteFileW(provisorio.c_str());
            return false;
        }
    }
    if (::MoveFileExW(provisorio.c_str(), arquivo.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        ::DeleteFileW(provisorio.c_str());
        return false;
    }
    return true;
}

}  // namespace saldora::banco
