/*
 * Checks trackFingerprint against fixed values, against a slow bit-by-bit calculation, and for its
 * response to changed bytes. The slow form is the reference for lengths 0 to 400, which include
 * those too short to have a fingerprint. The last test goes through a DesignView to show that the
 * stream's position and bytes stay as they were.
 */
#include <gtest/gtest.h>

#include <random>

#include "design/design_view.h"
#include "design/track_fingerprint.h"
#include "support/test_support.h"

namespace rw {
namespace {

using test::Bytes;
using test::hex;

// The fingerprint exactly as its definition walks it, bit by bit, to check
// the fast form against.
std::uint32_t bitSerialFingerprint(const Bytes& d)
{
    const std::size_t n = d.size();
    if (n <= 4)
        return 0;
    // Mirrors the bits of a byte, so 0x01 becomes 0x80.
    auto reverse8 = [](std::uint8_t b) {
        std::uint8_t r = 0;
        for (int i = 0; i < 8; ++i)
            if (b & (1 << i))
                r |= std::uint8_t(0x80 >> i);
        return r;
    };
    // The first four bytes are loaded complemented instead of being fed, so a design of zeros
    // still starts from a register of all ones.
    std::uint32_t r = ~(std::uint32_t(reverse8(d[0])) << 24 | std::uint32_t(reverse8(d[1])) << 16
                        | std::uint32_t(reverse8(d[2])) << 8 | reverse8(d[3]));
    Bytes fed(d.begin() + 4, d.end());
    fed.push_back(d[n - 1]);
    for (const std::uint8_t byte : fed) {
        for (int bit = 0; bit < 8; ++bit) {
            // The top bit must be read before the shift drops it, since it decides whether the
            // constant is applied.
            const bool top = (r >> 31) & 1;
            r = (r << 1) | ((byte >> bit) & 1);
            if (top)
                r ^= 0x04C11DB7u;
        }
    }
    std::uint32_t reversed = 0;
    for (int i = 0; i < 32; ++i)
        if (r & (1u << i))
            reversed |= 0x80000000u >> i;
    return ~reversed;
}

TEST(TrackFingerprint, WorkedExamples)
{
    EXPECT_EQ(trackFingerprint(hex("31 32 33 34 35 36 37 38 39")), 0x304BEB56u);
    EXPECT_EQ(trackFingerprint(hex("61 62 63 64 65")), 0xFBE62C0Eu);
    EXPECT_EQ(trackFingerprint(hex("00 00 00 00 00")), 0x41D912FFu);
    for (const char* tiny : {"", "01", "01 02 03 04", "FF FF FF FF"})
        EXPECT_EQ(trackFingerprint(hex(tiny)), 0u) << tiny;
}

TEST(TrackFingerprint, MatchesTheBitSerialRegisterForEveryLength)
{
    std::mt19937 random(7);
    for (std::size_t n = 0; n <= 400; ++n) {
        for (int round = 0; round < 3; ++round) {
            Bytes d(n);
            // Round 0 is all zeros; the other two are random, repeatable through the fixed seed.
            for (auto& b : d)
                b = std::uint8_t(round == 0 ? 0 : random());
            ASSERT_EQ(trackFingerprint(d), bitSerialFingerprint(d)) << "length " << n << " round " << round;
        }
    }
}

TEST(TrackFingerprint, EverySingleByteChangeIsSeenAndUndoingItRestoresTheValue)
{
    // 5 is the shortest length with a fingerprint. At 8198 bytes, steps of 97 test 85 offsets, the
    // last being 8148, so the final byte needs its own check below.
    for (const std::size_t n : {5u, 6u, 7u, 64u, 8198u}) {
        Bytes d(n);
        for (std::size_t i = 0; i < n; ++i)
            d[i] = std::uint8_t(i * 31);
        const std::uint32_t before = trackFingerprint(d);
        for (std::size_t i = 0; i < n; i += (n > 100 ? 97 : 1)) {
            d[i] ^= 0x5A;
            EXPECT_NE(trackFingerprint(d), before) << "length " << n << " byte " << i;
            d[i] ^= 0x5A;
        }
        d[n - 1] ^= 1; // the last byte is fed twice; it must still count
        EXPECT_NE(trackFingerprint(d), before);
        d[n - 1] ^= 1;
        EXPECT_EQ(trackFingerprint(d), before);
    }
}

// The session fingerprints the design it holds in a stream through its view:
// the whole design, whatever the position, with nothing moved or changed.
TEST(TrackFingerprint, StreamFormIgnoresThePositionAndChangesNoByte)
{
    const Bytes d = hex("31 32 33 34 35 36 37 38 39");
    MemoryStream design(d);
    design.setPosition(3);
    EXPECT_EQ(trackFingerprint(DesignView(design).bytes()), 0x304BEB56u);
    // Asked twice, so that a first call that left something behind would show.
    EXPECT_EQ(trackFingerprint(DesignView(design).bytes()), 0x304BEB56u);
    EXPECT_EQ(Bytes(design.bytes().begin(), design.bytes().end()), d);
    EXPECT_EQ(design.position(), 3u);
}

} // namespace
} // namespace rw
