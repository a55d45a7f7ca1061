#include "transforms/track_digest.h"

#include "transforms/track_mirror.h"

namespace rw {

namespace {

constexpr std::uint64_t FnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t FnvPrime = 0x100000001b3ull;

} // namespace

std::uint64_t trackHash(const DesignView& design)
{
    std::uint64_t hash = FnvOffset;
    for (const TrackElement element : design.elements()) {
        hash = (hash ^ element.code) * FnvPrime;
        hash = (hash ^ element.flags) * FnvPrime;
    }
    return hash;
}

TrackHashes trackAndMirrorHashes(const DesignView& design)
{
    TrackHashes hashes{.track = FnvOffset, .mirror = FnvOffset};
    for (const TrackElement element : design.elements()) {
        hashes.track = (hashes.track ^ element.code) * FnvPrime;
        hashes.mirror = (hashes.mirror ^ mirrorElementCode(element.code)) * FnvPrime;
        hashes.track = (hashes.track ^ element.flags) * FnvPrime;
        hashes.mirror = (hashes.mirror ^ element.flags) * FnvPrime;
    }
    return hashes;
}

} // namespace rw
