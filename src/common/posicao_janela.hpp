// Where a fixed-size window opens: centred on the screen, not on the window
// beneath it.
#pragma once

namespace saldora {

struct Posicao {
    int x;
    int y;
    bool operator==(const Posicao&) const = default;
};

// posição_x is the integer part of (screen width / 2 - largura / 2), the
// fraction cut off toward zero; posição_y likewise with the heights. A screen
// smaller than the window gives negative values.
Posicao posicao_centralizada(int largura_tela, int altura_tela, int largura, int altura);

}  // namespace saldora
