// hora_local on Windows.
#include "common/programa/hora_local.hpp"

namespace saldora {

std::tm hora_local(std::time_t instante) {
    std::tm local{};
    localtime_s(&local, &instante);
    return local;
}

}  // namespace saldora
