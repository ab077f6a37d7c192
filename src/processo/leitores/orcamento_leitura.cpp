// The reading budget's rule: pages pay back their own time, up to a cap
// each, and the whole read never passes the ceiling.
#include "processo/leitores/orcamento_leitura.hpp"

#include <algorithm>

namespace saldora::processo {

void PrazoLeitura::abriu(Relogio::time_point agora) {
    if (aberto_) {
        return;
    }
    aberto_ = true;
    ultimo_ = agora;
    ate_páginas_ = agora + orçamento_.folga;
}

void PrazoLeitura::leu(std::uint32_t novas, std::uint32_t imagens, Relogio::time_point agora) {
    if (!aberto_ || novas == 0) {
        return;
    }
    imagens = std::min(imagens, novas);
    const Relogio::duration tomado = std::max(agora - ultimo_, Relogio::duration::zero());
    const Relogio::duration devido =
        orçamento_.por_página * (novas - imagens) + orçamento_.por_imagem * imagens;
    ate_páginas_ += std::min(tomado, devido);
    ultimo_ = agora;
}

PrazoLeitura::Relogio::time_point PrazoLeitura::prazo() const {
    const Relogio::time_point teto = pedido_ + orçamento_.teto;
    if (!aberto_) {
        return std::min(teto, pedido_ + orçamento_.abertura);
    }
    return std::min(teto, lendo_imagem_ ? ate_páginas_ + orçamento_.por_imagem : ate_páginas_);
}

}  // namespace saldora::processo
