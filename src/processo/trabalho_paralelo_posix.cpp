// The folder run's recognition on POSIX: a worker for every four processors
// the run may use, at least one; the recognition takes a tenth of what the
// reading does.
#include <algorithm>

#include "processo/leitores/processo_filho.hpp"
#include "processo/trabalho_paralelo.hpp"

namespace saldora::processo {

unsigned trabalhadores_de_reconhecimento() { return std::max(1u, processadores_disponíveis() / 4); }

}  // namespace saldora::processo
