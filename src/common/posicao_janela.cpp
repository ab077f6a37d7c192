// The centring rule shared by every window.
#include "common/posicao_janela.hpp"

namespace saldora {
namespace {

int meio(int tela, int janela) {
    // Halves are taken as real numbers and the difference truncated toward
    // zero, so 1365/2 - 300/2 = 532.5 gives 532 and -0.5 gives 0.
    const double diferenca = static_cast<double>(tela) / 2.0 - static_cast<double>(janela) / 2.0;
    return static_cast<int>(diferenca);
}

}  // namespace

Posicao posicao_centralizada(int largura_tela, int altura_tela, int largura, int altura) {
    return {meio(largura_tela, largura), meio(altura_tela, altura)};
}

}  // namespace saldora
