#pragma once

// A claim the fuzz targets make about every input. One that does not hold
// stops the run at once, naming the claim, so that libFuzzer keeps the input
// that broke it as a reproducer.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#define RW_REQUIRE(claim)                                                                                            \
    do {                                                                                                             \
        if (!(claim))                                                                                                \
            ::rw_fuzz::claimFailed(#claim, __FILE__, __LINE__);                                                      \
    } while (false)

namespace rw_fuzz {

[[noreturn]] inline void claimFailed(const char* claim, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: does not hold: %s\n", file, line, claim);
    std::fflush(stderr);
    std::abort();
}

inline bool sameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

} // namespace rw_fuzz
