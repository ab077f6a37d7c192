// The local calendar time of an instant, on every platform (localtime_r on
// POSIX, localtime_s on Windows).
#pragma once

#include <ctime>

namespace saldora {

std::tm hora_local(std::time_t instante);

}  // namespace saldora
