// Linux: Roboto comes from the system's fonts (fonts-roboto), nothing to load.
#include "common/qt/inicio/fontes_programa.hpp"

namespace saldora::qt {

int carregar_fontes_programa() { return 0; }

}  // namespace saldora::qt
