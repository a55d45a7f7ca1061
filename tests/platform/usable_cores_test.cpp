/*
 * Checks that usableCores follows the affinity of the running process. Each version of the test
 * narrows the affinity to one core, then to two, compares the count and puts the original setting
 * back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/usable_cores.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace rw {
namespace {

// The cores are those the affinity allows, not the machine's: set as
// taskset would set them, then put back.
#ifdef _WIN32

TEST(UsableCores, AreTheCoresTheAffinityAllows)
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
    std::vector<DWORD_PTR> masks;
    // The masks build on each other: a process mask of binary 1010 gives 0010, then 1010. The loop
    // also ends once the bit is shifted out at the top.
    for (DWORD_PTR bit = 1; bit != 0 && masks.size() < 2; bit <<= 1)
        if (process & bit)
            masks.push_back((masks.empty() ? 0 : masks.back()) | bit);
    for (std::size_t i = 0; i < masks.size(); ++i) {
        ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), masks[i]));
        EXPECT_EQ(usableCores(), i + 1);
    }
    SetProcessAffinityMask(GetCurrentProcess(), process);
}

#else

TEST(UsableCores, AreTheCoresTheAffinityAllows)
{
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &original))
            cpus.push_back(cpu);
    cpu_set_t set;
    CPU_ZERO(&set);
    for (std::size_t i = 0; i < cpus.size(); ++i) {
        // The set is not cleared between rounds, so round i allows i + 1 cores.
        CPU_SET(cpus[i], &set);
        ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
        EXPECT_EQ(usableCores(), i + 1);
    }
    sched_setaffinity(0, sizeof original, &original);
    EXPECT_EQ(usableCores(), std::size_t(CPU_COUNT(&original)));
}

#endif

} // namespace
} // namespace rw
