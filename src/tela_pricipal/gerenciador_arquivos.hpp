// What the system calls the program that shows its folders, for the advice
// when the workbook or its folder cannot be opened. The platform files
// (gerenciador_arquivos_posix.cpp, _windows.cpp) hold the name.
#pragma once

#include <string_view>

namespace saldora::tela_pricipal {

// "Explorador de Arquivos" on Windows, "gerenciador de arquivos" on Linux,
// as the advice names it after "pelo".
std::string_view gerenciador_arquivos();

}  // namespace saldora::tela_pricipal
