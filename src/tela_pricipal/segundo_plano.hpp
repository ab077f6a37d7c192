// Whether the processing window runs the folder run on a thread of its own
// (alive, with "Cancelar") or on its own thread, frozen until the run ends.
#pragma once

namespace saldora::tela_pricipal {

// segundo_plano_posix.cpp: on a thread of its own. segundo_plano_windows.cpp:
// on the window's thread, as PCRE2's JIT code of the statement patterns
// faults on another thread there (seen under Wine).
bool execucao_em_segundo_plano();

}  // namespace saldora::tela_pricipal
