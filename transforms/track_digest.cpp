#include "transforms/track_digest.h"

#include <array>

#include "transforms/track_mirror.h"

namespace rw {

namespace {

constexpr std::uint64_t FnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t FnvPrime = 0x100000001b3ull;

// Each code's mirror image, looked up once: asked of the geometry piece by
// piece, it was most of what finding copies in a collection did with a
// track.
const std::array<std::uint8_t, 256>& mirrorCodes()
{
    static const auto codes = [] {
        std::array<std::uint8_t, 256> mirror{};
        for (std::size_t code = 0; code < mirror.size(); ++code)
            mirror[code] = mirrorElementCode(std::uint8_t(code));
        return mirror;
    }();
    return codes;
}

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
    const std::array<std::uint8_t, 256>& mirror = mirrorCodes();
    TrackHashes hashes{.track = FnvOffset, .mirror = FnvOffset};
    for (const TrackElement element : design.elements()) {
        hashes.track = (hashes.track ^ element.code) * FnvPrime;
        hashes.mirror = (hashes.mirror ^ mirror[element.code]) * FnvPrime;
        hashes.track = (hashes.track ^ element.flags) * FnvPrime;
        hashes.mirror = (hashes.mirror ^ element.flags) * FnvPrime;
    }
    return hashes;
}

} // namespace rw
