/*
 * Builds small track designs in memory, writes them encoded into a temporary folder and checks how
 * the duplicates command groups them. The parameterised test compares the JSON groups with those
 * each case expects; a separate test covers the plain text output and the exit status when some
 * files cannot be used. The cases start from a few shared designs and vary them by one changed
 * byte or a mirrored track.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_runner.h"
#include "design_fixtures.h"
#include "platform/memory_stream.h"
#include "transforms/track_mirror.h"

namespace rw {
namespace {

using test::Bytes;

// Codes 4 and 16 have mirror images other than themselves; 0 is its own.
const Bytes Loop = test::gameSized(test::smallDesign({{0, 52}, {6, 1}}, {16, 0x10, 0, 0, 4, 0x80, 212, 17}));
// Three pairs of code 0, so this track equals its own mirror image; the symmetric case below
// relies on that.
const Bytes Straight = test::gameSized(test::smallDesign({{0, 52}, {6, 1}}, {0, 0, 0, 0x10, 0, 0}));
const Bytes Other = test::gameSized(test::smallDesign({{0, 52}, {6, 1}}, {0, 0, 16, 0, 16, 0}));

// Takes the design by value, so the shared constants stay as they are; at() throws if the offset
// lies outside the design.
Bytes withByte(Bytes design, std::size_t at, std::uint8_t value)
{
    design.at(at) = value;
    return design;
}

Bytes mirrored(const Bytes& design)
{
    MemoryStream stream(design);
    mirrorTrackData(stream);
    const auto bytes = stream.bytes();
    return Bytes(bytes.begin(), bytes.end());
}

Bytes game() { return test::decodeDesign(test::readTestData("wooden-simple.TD4")); }

struct Case {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<std::pair<std::string, Bytes>> files;
    nlohmann::json groups;
};

class DuplicateCommands : public ::testing::TestWithParam<Case> {};

TEST_P(DuplicateCommands, GroupsTheDesignsThatAreTheSame)
{
    test::TempDir dir;
    std::vector<std::string> args{"duplicates", "--json"};
    for (const auto& [name, design] : GetParam().files) {
        test::writeFile(dir.file(name), test::encodeDesign(design));
        args.push_back(name);
    }
    // The files go in as the case lists them, while a group's names are expected in sorted order:
    // b.TD4 before a.TD4 still gives a.TD4, b.TD4.
    const auto r = test::runCli(args, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out), GetParam().groups) << r.out;
}

nlohmann::json group(const char* kind, std::vector<std::string> files) { return {{"kind", kind}, {"files", files}}; }

INSTANTIATE_TEST_SUITE_P(
    Collections, DuplicateCommands,
    ::testing::Values(
        Case{"IdenticalCopy", {{"b.TD4", Loop}, {"a.TD4", Loop}}, {group("identical", {"a.TD4", "b.TD4"})}},
        Case{"OtherRideType", {{"a.TD4", Loop}, {"b.TD4", withByte(Loop, 0, 51)}}, {group("same track", {"a.TD4", "b.TD4"})}},
        Case{"Mirrored", {{"a.TD4", Loop}, {"aMirror.TD4", mirrored(Loop)}}, {group("mirror", {"a.TD4", "aMirror.TD4"})}},
        Case{"MirroredGameDesign", {{"g.TD4", game()}, {"m.TD4", mirrored(game())}}, {group("mirror", {"g.TD4", "m.TD4"})}},
        Case{"Unrelated", {{"a.TD4", Loop}, {"o.TD4", Other}, {"s.TD4", Straight}}, nlohmann::json::array()},
        Case{"SymmetricNotItsOwnMirror",
             {{"s.TD4", Straight}, {"t.TD4", withByte(Straight, 0, 51)}},
             {group("same track", {"s.TD4", "t.TD4"})}},
        // A copy stands for its identical group in the track comparisons;
        // groups come in the order of their first file.
        Case{"AllKindsTogether",
             {{"c.TD4", Loop}, {"a.TD4", Loop}, {"b.TD4", withByte(Loop, 0, 51)}, {"m.TD4", mirrored(Loop)},
              {"o.TD4", Other}},
             {group("identical", {"a.TD4", "c.TD4"}), group("same track", {"a.TD4", "b.TD4"}),
              group("mirror", {"a.TD4", "m.TD4"})}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DuplicateCommandsOutput, HeadsEachGroupAndSkipsFilesItCannotUse)
{
    test::TempDir dir;
    test::writeFile(dir.file("a.TD4"), test::encodeDesign(Loop));
    test::writeFile(dir.file("b.TD4"), test::encodeDesign(Loop));
    test::writeFile(dir.file("td6.TD4"), test::encodeDesign(test::smallDesign({{7, 0x08}}, {})));
    const std::string folder = dir.path().string();

    // The unusable file sits between the two copies, so the group shows that the comparison went
    // on past it; the status is 1 all the same.
    auto r = test::runCli({"duplicates", "a.TD4", "td6.TD4", "b.TD4"}, folder);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "identical:\n  a.TD4\n  b.TD4\n");
    EXPECT_EQ(r.err.rfind("ridewright-cli: td6.TD4: ", 0), 0u) << r.err;

    // A missing file counts for more than a refused one: the status is 2 although td6.TD4, which
    // alone gives 1, comes after it.
    r = test::runCli({"duplicates", "a.TD4", "missing.TD4", "td6.TD4", "b.TD4"}, folder);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "identical:\n  a.TD4\n  b.TD4\n");
    EXPECT_NE(r.err.find("ridewright-cli: missing.TD4: "), std::string::npos) << r.err;
}

} // namespace
} // namespace rw
