#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/test_support.h"
#include "transforms/track_digest.h"
#include "transforms/track_mirror.h"

namespace rw {
namespace {

using test::Bytes;

// A design of the original layout: ride type 52, vehicle 2, the pairs from
// offset 56 ended by the end marker, then scenery bytes.
Bytes designWith(const Bytes& pairs)
{
    Bytes b(56, 0);
    b[0] = 52;
    b[1] = 2;
    for (const std::uint8_t byte : pairs)
        b.push_back(byte);
    b.push_back(255);
    for (int i = 0; i < 12; ++i)
        b.push_back(std::uint8_t(i * 7 + 3));
    return b;
}

Bytes expansionDesignWith(const Bytes& pairs)
{
    Bytes b = designWith({});
    b.resize(196, 0);
    b[7] = 0x04;
    b.insert(b.end(), pairs.begin(), pairs.end());
    b.push_back(255);
    return b;
}

Bytes mirrored(const Bytes& design)
{
    MemoryStream stream(design);
    mirrorTrackData(stream);
    return Bytes(stream.bytes().begin(), stream.bytes().end());
}

std::uint64_t digestOf(const Bytes& design) { return trackHash(DesignView(design)); }

// Records show the digest and scripts compare it across runs and machines:
// it is FNV-1a over the pairs, and these values were worked out apart from
// the program.
TEST(TrackDigest, IsTheFnv1aOfThePairs)
{
    const struct {
        Bytes pairs;
        std::uint64_t digest;
    } cases[] = {
        {{}, 0xcbf29ce484222325ull},
        {{1, 2}, 0x082f2407b4e8902aull},
        {{16, 0, 0, 0x80}, 0x4cd0b705012ab685ull},
        {{17, 0, 0, 0x80}, 0xacd50afcaaf346f4ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::toHex(c.pairs));
        EXPECT_EQ(digestOf(designWith(c.pairs)), c.digest);
        EXPECT_EQ(trackAndMirrorHashes(DesignView(designWith(c.pairs))).track, c.digest);
    }
}

TEST(TrackDigest, OnlyThePiecesTellDesignsApart)
{
    const Bytes pairs = {16, 0, 0, 0x80, 81, 3, 6, 0};
    const Bytes base = designWith(pairs);
    const auto changed = [&](std::size_t at, std::uint8_t value) {
        Bytes b = base;
        b.at(at) = value;
        return b;
    };
    const struct {
        const char* what;
        Bytes design;
        bool same;
    } cases[] = {
        {"another ride type", changed(0, 51), true},
        {"another vehicle", changed(1, 9), true},
        {"other statistics", changed(40, 99), true},
        {"other scenery after the end marker", changed(base.size() - 1, 0), true},
        {"the same pairs in the expansion layout", expansionDesignWith(pairs), true},
        {"one piece changed", changed(58, 1), false},
        {"one piece's flags changed", changed(59, 0x81), false},
        {"two pieces swapped", designWith({0, 0x80, 16, 0, 81, 3, 6, 0}), false},
        {"a piece more", designWith({16, 0, 0, 0x80, 81, 3, 6, 0, 6, 0}), false},
        {"the last piece left out", designWith({16, 0, 0, 0x80, 81, 3}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(digestOf(c.design) == digestOf(base), c.same);
    }
}

// Duplicates finds mirror images by the mirror digest alone, so it must be
// exactly the digest the mirrored design would have.
TEST(TrackDigest, TheMirrorDigestIsTheMirroredDesignsDigest)
{
    const struct {
        const char* what;
        Bytes design;
    } cases[] = {
        {"turns and a helix", designWith({16, 0, 0, 0x80, 81, 3, 212, 16, 55, 0})},
        {"symmetric pieces only", designWith({0, 0, 6, 0x80, 1, 2})},
        {"no track", designWith({})},
        {"the expansion layout", expansionDesignWith({17, 4, 133, 0, 2, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes image = mirrored(c.design);
        const TrackHashes hashes = trackAndMirrorHashes(DesignView(c.design));
        EXPECT_EQ(hashes.track, digestOf(c.design));
        EXPECT_EQ(hashes.mirror, digestOf(image));
        EXPECT_EQ(trackAndMirrorHashes(DesignView(image)).mirror, digestOf(c.design));
        EXPECT_EQ(hashes.mirror == hashes.track, image == c.design);
    }
}

} // namespace
} // namespace rw
