// The folder run's recognition on Windows: on the run's own thread. Beside
// the readers, under Wine, the threads that recognise and the run's thread
// wait on one another and on the heap's one lock through the Wine server:
// the run on 8 processors took 2.2 s instead of 1.4 s.
#include "processo/trabalho_paralelo.hpp"

namespace saldora::processo {

unsigned trabalhadores_de_reconhecimento() { return 0; }

}  // namespace saldora::processo
