#include <gtest/gtest.h>

#include "design/track_design.h"
#include "rules/element_heights.h"
#include "rules/element_ride_type_matrix.h"
#include "support/test_support.h"
#include "track/track_geometry.h"
#include "track/track_walk.h"
#include "transforms/track_mirror.h"

namespace rw {
namespace {

using test::Bytes;

Bytes contents(const MemoryStream& s) { return Bytes(s.bytes().begin(), s.bytes().end()); }

// The partner of a code by the ranges in which the pairs lie, worked out
// independently of the pair table the program uses. The ranges from 110 on
// pair pieces that no ride type of the rules takes but one, Miniature Golf's
// hole D (204), whose mirror image is 205.
int partnerByRange(int c)
{
    const struct { int first, last; bool startsEven; } ranges[] = {
        {16, 55, true},    {58, 61, true},    {81, 98, false},   {102, 109, true},
        {110, 111, true},  {115, 116, false}, {133, 140, false}, {158, 171, true},
        {174, 181, true},  {183, 190, false}, {193, 196, false}, {199, 200, false},
        {204, 205, true},  {209, 210, false}, {211, 212, false}, {217, 252, false},
    };
    for (const auto& r : ranges) {
        if (c >= r.first && c <= r.last)
            return r.startsEven ? (c ^ 1) : (c % 2 ? c + 1 : c - 1);
    }
    return c;
}

TEST(MirrorElementCode, IsAnInvolutionOfEightyPairsMatchingTheRanges)
{
    int changed = 0;
    for (int c = 0; c < 256; ++c) {
        const std::uint8_t m = mirrorElementCode(std::uint8_t(c));
        EXPECT_EQ(m, partnerByRange(c)) << "code " << c;
        EXPECT_EQ(mirrorElementCode(m), c) << "code " << c;
        changed += m != c;
    }
    EXPECT_EQ(changed, 2 * 80);
}

// A mirrored track must walk as the mirror image of the track, so every
// piece becomes the piece whose shape is its mirror image.
TEST(MirrorElementCode, PairsThePiecesTheGeometryPairs)
{
    for (int c = 0; c < 255; ++c) {
        const PieceShape* shape = pieceShape(std::uint8_t(c));
        ASSERT_NE(shape, nullptr) << c;
        EXPECT_EQ(mirrorElementCode(std::uint8_t(c)), shape->mirror) << "code " << c;
    }
}

TEST(MirrorElementCode, KnownCodes)
{
    for (const int fixed : {0, 15, 56, 57, 62, 80, 99, 101, 182, 201, 206, 213, 254, 255})
        EXPECT_EQ(mirrorElementCode(std::uint8_t(fixed)), fixed) << fixed;

    const struct { int from, to; } swapped[] = {
        {16, 17},  {55, 54},  {81, 82},  {98, 97},  {196, 195}, {200, 199}, {212, 211},
        {58, 59},  {133, 134}, {171, 170}, {204, 205}, {210, 209}, {110, 111}, {252, 251},
    };
    for (const auto& s : swapped)
        EXPECT_EQ(mirrorElementCode(std::uint8_t(s.from)), s.to) << s.from;
}

// A design of the given ride type whose track is the given codes, flags 0.
Bytes designOf(std::uint8_t rideType, const Bytes& codes)
{
    Bytes b(56, 0);
    b[0] = rideType;
    for (const std::uint8_t code : codes) {
        b.push_back(code);
        b.push_back(0);
    }
    b.push_back(255);
    b.push_back(0);
    return b;
}

// Mirroring must change neither the height range nor the ride types offered,
// so the map, the height table and the ride-type matrix must agree on every
// pair: three tables written separately, checked against one another. Where
// the rides disagree on a pair, a track holding it is not mirrored at all.
TEST(MirrorElementCode, PartnersShareHeightsAndRideTypesOrAreRefused)
{
    for (int c = 0; c < 256; ++c) {
        const std::uint8_t m = mirrorElementCode(std::uint8_t(c));
        const ElementHeight& a = ElementHeightTable[std::size_t(c)];
        const ElementHeight& b = ElementHeightTable[m];
        EXPECT_TRUE(a.rise == b.rise && a.above == b.above && a.below == b.below) << c << " and " << int(m);
        if (ElementRideTypeMatrix[std::size_t(c)] != ElementRideTypeMatrix[m]) {
            EXPECT_NE(mirrorRefusal(DesignView(designOf(67, {std::uint8_t(c)}))), "") << c << " and " << int(m);
        }
    }
}

// The walk's end after the codes, laid from the start: closed or not.
bool closes(const Bytes& design) { return walkTrack(DesignView(design)).closed; }

// A closed circuit mirrors into a closed circuit, or not at all: every pair
// the geometry has is used, and a ride that has only one piece of a pair
// keeps its track as it is and says why.
TEST(MirrorTrackData, AClosedCircuitStaysClosedOrIsRefused)
{
    const struct {
        const char* name;
        Bytes design;
        std::string refusal;
    } cases[] = {
        {"a flat coaster circuit", designOf(0, {2, 43, 43, 0, 43, 43}), ""},
        {"banked sloped turns no ride of the rules takes", designOf(15, {42, 217, 219, 42}), ""},
        {"curved lift hills", designOf(15, {42, 209, 209, 219}), ""},
        {"a golf course without hole D", designOf(67, {2, 0, 51, 51, 201, 51, 51}), ""},
        {"a golf course with hole D, whose mirror image golf has not", designOf(67, {2, 0, 51, 204, 204, 51}),
         "This track cannot be mirrored: piece 4 (minigolf hole d) would become minigolf hole e, and Miniature "
         "Golf takes only one of the two."},
        {"a coaster with hole E names the ride that tells the two apart", designOf(0, {2, 42, 42, 0, 42, 205}),
         "This track cannot be mirrored: piece 6 (minigolf hole e) would become minigolf hole d, and Miniature "
         "Golf takes only one of the two."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(closes(c.design)) << "the fixture is a closed circuit";
        EXPECT_EQ(mirrorRefusal(DesignView(c.design)), c.refusal);
        if (!c.refusal.empty())
            continue;
        MemoryStream mirrored(c.design);
        mirrorTrackData(mirrored);
        EXPECT_NE(contents(mirrored), c.design);
        EXPECT_TRUE(closes(contents(mirrored)));
        EXPECT_EQ(mirrorRefusal(DesignView(contents(mirrored))), "") << "the mirror image mirrors back";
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
