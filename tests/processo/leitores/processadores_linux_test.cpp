// The processors the readers count on Linux are those of the affinity mask
// (taskset, a container's CPU set), not all the machine has.
#include <sched.h>

#include <gtest/gtest.h>

#include "processo/leitores/processo_filho.hpp"

namespace {

TEST(PoolLeitores, ProcessadoresSaoOsDaMascaraDeAfinidade) {
    cpu_set_t antes;
    ASSERT_EQ(::sched_getaffinity(0, sizeof antes, &antes), 0);
    EXPECT_EQ(saldora::processo::processadores_disponíveis(),
              static_cast<unsigned>(CPU_COUNT(&antes)));
    cpu_set_t dois;
    CPU_ZERO(&dois);
    for (int cpu = 0, postos = 0; cpu < CPU_SETSIZE && postos < 2; ++cpu) {
        if (CPU_ISSET(cpu, &antes)) {
            CPU_SET(cpu, &dois);
            ++postos;
        }
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof dois, &dois), 0);
    const unsigned com_dois = saldora::processo::processadores_disponíveis();
    ASSERT_EQ(::sched_setaffinity(0, sizeof antes, &antes), 0);
    EXPECT_EQ(com_dois, static_cast<unsigned>(CPU_COUNT(&dois)));
}

}  // namespace
