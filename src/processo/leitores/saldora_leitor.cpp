// saldora-leitor: the PDF reader process that the folder run starts beside
// itself; not meant to be run by hand.
#include "processo/leitores/alocador/alocador_leitor.hpp"
#include "processo/leitores/leitor.hpp"

int main() {
    saldora::processo::leitor::usar_alocador_do_leitor();
    return saldora::processo::leitor::principal(SALDORA_LIMITE_MEMORIA_LEITOR);
}
