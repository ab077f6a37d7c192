// saldora-leitor: the PDF reader process that the folder run starts beside
// itself; not meant to be run by hand.
#include "processo/leitores/leitor.hpp"

int main() { return saldora::processo::leitor::principal(SALDORA_LIMITE_MEMORIA_LEITOR); }
