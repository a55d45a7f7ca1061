#pragma once

// A claim the fuzz targets make about every input. One that does not hold
// stops the run at once, naming the claim, so that libFuzzer keeps the input
// that broke it as a reproducer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "platform/indexed_picture.h"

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

// b is a left for right of a, pixel for pixel.
inline bool isReflection(const rw::IndexedPicture& a, const rw::IndexedPicture& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(a.width() - 1 - x, y))
                return false;
    return true;
}

// An input read a byte at a time, where every byte is optional: past the
// end each one reads as 0, so no input is too short to mean something.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    std::span<const std::uint8_t> rest() const { return {data_ + at_, size_ - at_}; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

inline bool sameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

} // namespace rw_fuzz
