#include <gtest/gtest.h>

#include "design/track_design.h"
#include "rules/element_heights.h"
#include "rules/element_ride_type_matrix.h"
#include "support/test_support.h"
#include "transforms/track_mirror.h"

namespace rw {
namespace {

using test::Bytes;

Bytes contents(const MemoryStream& s) { return Bytes(s.bytes().begin(), s.bytes().end()); }

// The partner of a code by the ranges in which the pairs lie, worked out
// independently of the pair table the program uses.
int partnerByRange(int c)
{
    const struct { int first, last; bool startsEven; } ranges[] = {
        {16, 55, true},    {58, 61, true},    {81, 98, false},   {102, 109, true},
        {133, 140, false}, {158, 171, true},  {174, 181, true},  {183, 190, false},
        {193, 196, false}, {199, 200, false}, {211, 212, false},
    };
    for (const auto& r : ranges) {
        if (c >= r.first && c <= r.last)
            return r.startsEven ? (c ^ 1) : (c % 2 ? c + 1 : c - 1);
    }
    return c;
}

TEST(MirrorElementCode, IsAnInvolutionOfFiftyEightPairsMatchingTheRanges)
{
    int changed = 0;
    for (int c = 0; c < 256; ++c) {
        const std::uint8_t m = mirrorElementCode(std::uint8_t(c));
        EXPECT_EQ(m, partnerByRange(c)) << "code " << c;
        EXPECT_EQ(mirrorElementCode(m), c) << "code " << c;
        changed += m != c;
    }
    EXPECT_EQ(changed, 2 * 58);
}

TEST(MirrorElementCode, KnownCodes)
{
    for (const int fixed : {0, 15, 56, 57, 62, 80, 99, 101, 182, 201, 210, 213, 254, 255})
        EXPECT_EQ(mirrorElementCode(std::uint8_t(fixed)), fixed) << fixed;

    const struct { int from, to; } swapped[] = {
        {16, 17}, {55, 54}, {81, 82}, {98, 97}, {196, 195}, {200, 199}, {212, 211}, {58, 59}, {133, 134}, {171, 170},
    };
    for (const auto& s : swapped)
        EXPECT_EQ(mirrorElementCode(std::uint8_t(s.from)), s.to) << s.from;
}

// Mirroring must change neither the height range nor the ride types offered,
// so the map, the height table and the ride-type matrix must agree on every
// pair: three tables written separately, checked against one another.
TEST(MirrorElementCode, PartnersShareHeightsAndRideTypes)
{
    for (int c = 0; c < 256; ++c) {
        const std::uint8_t m = mirrorElementCode(std::uint8_t(c));
        const ElementHeight& a = ElementHeightTable[std::size_t(c)];
        const ElementHeight& b = ElementHeightTable[m];
        EXPECT_TRUE(a.rise == b.rise && a.above == b.above && a.below == b.below) << c << " and " << int(m);
        EXPECT_EQ(ElementRideTypeMatrix[std::size_t(c)], ElementRideTypeMatrix[m]) << c << " and " << int(m);
    }
}

// A design of the given layout whose track holds the given pairs; every byte
// outside the track is numbered so that a stray write shows.
Bytes designWithTrack(bool expansion, const Bytes& pairs, std::size_t size)
{
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = std::uint8_t(i * 13 + 5);
    b[7] = expansion ? 0x04 : 0x00;
    const std::size_t start = expansion ? 196 : 56;
    std::copy(pairs.begin(), pairs.end(), b.begin() + std::ptrdiff_t(start));
    return b;
}

TEST(MirrorTrackData, RewritesElementCodesOnlyUpToTheEndMarker)
{
    // Flags hold mapped values (16, 81) and must not change; the pairs after
    // the end marker must not change either.
    const Bytes track = {16, 16, 0, 81, 55, 0x80, 212, 17, 255, 16, 16, 17, 81, 82};
    const Bytes mirrored = {17, 16, 0, 81, 54, 0x80, 211, 17, 255, 16, 16, 17, 81, 82};
    for (const bool expansion : {false, true}) {
        SCOPED_TRACE(expansion ? "expansion layout" : "original layout");
        MemoryStream design(designWithTrack(expansion, track, 400));
        mirrorTrackData(design);
        EXPECT_EQ(contents(design), designWithTrack(expansion, mirrored, 400));

        mirrorTrackData(design);
        EXPECT_EQ(contents(design), designWithTrack(expansion, track, 400));
    }
}

TEST(MirrorTrackData, AnEmptyTrackIsLeftAsItIs)
{
    const Bytes before = designWithTrack(false, {255, 16, 16, 17}, 100);
    MemoryStream design(before);
    mirrorTrackData(design);
    EXPECT_EQ(contents(design), before);
}

TEST(MirrorTrackData, WithoutAnEndMarkerStopsAtTheLastWholePair)
{
    const struct {
        const char* what;
        Bytes design;
        Bytes expected;
    } cases[] = {
        {"ends on a pair boundary", [] { Bytes b(60, 0); b[56] = 16; b[57] = 16; b[58] = 81; b[59] = 81; return b; }(),
         [] { Bytes b(60, 0); b[56] = 17; b[57] = 16; b[58] = 82; b[59] = 81; return b; }()},
        {"ends inside a pair", [] { Bytes b(59, 0); b[56] = 16; b[57] = 16; b[58] = 81; return b; }(),
         [] { Bytes b(59, 0); b[56] = 17; b[57] = 16; b[58] = 81; return b; }()},
        {"shorter than the track start", Bytes(30, 16), Bytes(30, 16)},
        {"empty", Bytes{}, Bytes{}},
        {"expansion design cut at the track start", [] { Bytes b(197, 16); b[7] = 4; return b; }(),
         [] { Bytes b(197, 16); b[7] = 4; return b; }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStream design(c.design);
        mirrorTrackData(design);
        EXPECT_EQ(contents(design), c.expected);
    }
}

TEST(MirrorFileName, AddsOrRemovesTheSuffixOfTheFileName)
{
    const struct {
        const char* name;
        const char* mirrored;
        bool undone;
    } cases[] = {
#ifdef _WIN32
        {R"(C:\tracks\loop.TD4)", R"(C:\tracks\loopMirror.TD4)", false},
        {R"(C:\tracks\loopMirror.TD4)", R"(C:\tracks\loop.TD4)", true},
        {R"(C:\tracks\loopmirror.TD4)", R"(C:\tracks\loopmirrorMirror.TD4)", false},
        {R"(C:\tracks\loop)", R"(C:\tracks\loopMirror)", false},
        {R"(C:\my.tracks\loop)", R"(C:\my.tracks\loopMirror)", false},
        {"C:loop.TD4", "C:loopMirror.TD4", false},
        {R"(C:\Mirror)", R"(C:\MirrorMirror)", false},
#else
        // "\" is part of a name here, not a folder: the suffix comes off
        // and still leaves a name.
        {R"(/t/back\Mirror.TD4)", R"(/t/back\.TD4)", true},
#endif
        {"/home/ann/tracks/loop.TD4", "/home/ann/tracks/loopMirror.TD4", false},
        {"/home/ann/tracks/loopMirror.td4", "/home/ann/tracks/loop.td4", true},
        {"/home/ann/my.tracks/loop", "/home/ann/my.tracks/loopMirror", false},
        {"/home/ann/my.tracks/loopMirror", "/home/ann/my.tracks/loop", true},
        {"loop.old.TD4", "loop.oldMirror.TD4", false},
        {"loop", "loopMirror", false},
        // Taking the suffix off must leave a file name behind.
        {"Mirror.TD4", "MirrorMirror.TD4", false},
        {"MirrorMirror.TD4", "Mirror.TD4", true},
        {"/tracks/Mirror.TD4", "/tracks/MirrorMirror.TD4", false},
        {"/tracks/Mirror/loop.TD4", "/tracks/Mirror/loopMirror.TD4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MirroredName m = mirrorFileName(c.name);
        EXPECT_EQ(m.name, c.mirrored);
        EXPECT_EQ(m.undone, c.undone);
        // Mirroring the name again always gives the first one back.
        EXPECT_EQ(mirrorFileName(m.name).name, c.name);
    }
}

} // namespace
} // namespace rw
