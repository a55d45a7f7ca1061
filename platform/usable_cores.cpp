#include "platform/usable_cores.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <cerrno>
#include <sched.h>
#elif defined(_WIN32)
#include <bit>
#include <cstdint>
#include <vector>

#include <windows.h>
#endif

namespace rw {

namespace {

std::size_t machineCores() { return std::max(1u, std::thread::hardware_concurrency()); }

#if defined(__linux__)

// The kernel refuses a set smaller than its own (EINVAL), and a machine can
// have more CPUs than the fixed cpu_set_t's 1,024: the set grows until it
// fits.
std::size_t affinityCores()
{
    for (int cpus = 1024; cpus <= (1 << 22); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (!set)
            return 0;
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        const int got = sched_getaffinity(0, size, set);
        const int count = got == 0 ? CPU_COUNT_S(size, set) : 0;
        const bool tooSmall = got != 0 && errno == EINVAL;
        CPU_FREE(set);
        if (!tooSmall)
            return std::size_t(count);
    }
    return 0;
}

#elif defined(_WIN32)

// A process's mask covers one processor group of at most 64; on a machine
// of several groups the system may spread the process's threads over all
// that it was given, each group whole.
std::size_t affinityCores()
{
    USHORT groupCount = 0;
    GetProcessGroupAffinity(GetCurrentProcess(), &groupCount, nullptr);
    if (groupCount > 1) {
        std::vector<USHORT> groups(groupCount);
        if (GetProcessGroupAffinity(GetCurrentProcess(), &groupCount, groups.data())) {
            std::size_t cores = 0;
            for (USHORT i = 0; i < groupCount; ++i)
                cores += GetActiveProcessorCount(groups[i]);
            return cores;
        }
    }
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        return 0;
    return std::size_t(std::popcount(std::uint64_t(process)));
}

#else

std::size_t affinityCores() { return 0; }

#endif

} // namespace

std::size_t usableCores()
{
    const std::size_t cores = affinityCores();
    return cores > 0 ? cores : machineCores();
}

} // namespace rw
