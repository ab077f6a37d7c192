// How recognition fails, for the façade (reconhecimento.hpp) and the layouts
// and recognisers below it.
#pragma once

#include <stdexcept>

namespace saldora::processo {

// Recognition failed: no marker in the text, or a search of the chosen layout
// found no match. The text (which search failed) is never shown to the user;
// the batch command reports it.
class FalhaReconhecimento : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace saldora::processo
