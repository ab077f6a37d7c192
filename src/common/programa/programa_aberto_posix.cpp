// marcar_programa_aberto on POSIX: the package manager replaces files under a
// running program safely, so there is nothing to mark.
#include "common/programa/programa_aberto.hpp"

namespace saldora {

struct MarcaAberto::Dono {};

MarcaAberto::MarcaAberto(std::unique_ptr<Dono> dono) : dono_(std::move(dono)) {}
MarcaAberto::MarcaAberto(MarcaAberto&&) noexcept = default;
MarcaAberto& MarcaAberto::operator=(MarcaAberto&&) noexcept = default;
MarcaAberto::~MarcaAberto() = default;

MarcaAberto marcar_programa_aberto() { return MarcaAberto(nullptr); }

}  // namespace saldora
