// The command line and console of the command-line programs: arguments as
// UTF-8 and output read as UTF-8 on every platform (on Windows the wide
// command line, and the console's output code page set to UTF-8).
#pragma once

#include <string>
#include <vector>

namespace saldora {

// The program's arguments in UTF-8, argv[0] first.
std::vector<std::string> argumentos_utf8(int argc, char** argv);

// Makes the console show the program's UTF-8 output as such (on Windows,
// with "\n" line ends as on Linux).
void console_utf8();

// Whether the standard error stream is a terminal (a console on Windows),
// where a line that rewrites itself can show how far a run is.
bool erro_padrao_e_terminal();

}  // namespace saldora
