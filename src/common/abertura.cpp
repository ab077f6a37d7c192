// Routes open requests to the installed opener.
#include "common/abertura.hpp"

#include <utility>

namespace saldora::abertura {
namespace {

// Keeps one opener for the whole process in a function-local static, empty until definir_abridor
// swaps one in; abrir calls it, and AberturasGravadas takes its place for a while.
Abridor& abridor_atual() {
    static Abridor abridor;
    return abridor;
}

}  // namespace

Abridor definir_abridor(Abridor abridor) {
    return std::exchange(abridor_atual(), std::move(abridor));
}

bool abrir(const std::string& caminho) {
    // A copy, so an opener that installs another while it runs is not destroyed during its own
    // call.
    const Abridor abridor = abridor_atual();
    return abridor ? abridor(caminho) : false;
}

AberturasGravadas::AberturasGravadas(bool resposta) {
    anterior_ = definir_abridor([this, resposta](const std::string& caminho) {
        caminhos_.push_back(caminho);
        return resposta;
    });
}

AberturasGravadas::~AberturasGravadas() { definir_abridor(std::move(anterior_)); }

}  // namespace saldora::abertura
