// hora_local on POSIX.
#include "common/programa/hora_local.hpp"

namespace saldora {

std::tm hora_local(std::time_t instante) {
    std::tm local{};
    localtime_r(&instante, &local);
    return local;
}

}  // namespace saldora
