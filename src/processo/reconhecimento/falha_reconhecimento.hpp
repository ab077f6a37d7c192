// How recognition fails, for the façade (reconhecimento.hpp) and the layouts
// and recognisers below it.
#pragma once

#include <stdexcept>

namespace saldora::processo {

// Recognition failed. From extrair_informação the text names the layout's
// failed search and is never shown to the user; from reconhecer_extrato it
// is the reason in the accountant's words, which the window's details and
// the batch command show.
class FalhaReconhecimento : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace saldora::processo
