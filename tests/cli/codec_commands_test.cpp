/*
 * Runs the built tool's decode, encode and verify commands and checks their exit status, their
 * printed text and the files they leave. Each test puts its inputs in a temporary folder, starts
 * the tool through runCli and compares the outcome. Success is status 0, a failed checksum 1, and
 * a file or usage problem 2. Some tests chain several runs, where a later one reads what an
 * earlier one wrote, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_runner.h"
#include "design/track_codec.h"
#include "design_fixtures.h"
#include "support/test_support.h"

namespace rw {
namespace {

using test::Bytes;
using test::hex;
using test::runCli;

// GoogleTest builds a new fixture for each test, so every test works with its own TempDir object.
class CodecCommands : public ::testing::Test {
protected:
    test::TempDir dir;
};

TEST_F(CodecCommands, DecodeThenEncodeGivesTheGamesBlocksWithOurTrailer)
{
    const Bytes original = test::readTestData("wooden-simple.TD4");
    test::writeFile(dir.file("loop.TD4"), original);

    auto r = runCli({"decode", dir.file("loop.TD4"), dir.file("loop.bin")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Printed with "/", as runCli reads what the tool prints on Windows.
    EXPECT_EQ(r.out, std::filesystem::path(dir.file("loop.TD4")).generic_string() + " -> "
                         + std::filesystem::path(dir.file("loop.bin")).generic_string() + "\n");
    // Only the length of the decoded data is checked here; its content is proved by encoding it
    // back below.
    EXPECT_EQ(test::readFile(dir.file("loop.bin")).size(), 8198u);

    r = runCli({"encode", dir.file("loop.bin"), dir.file("again.TD4")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes again = test::readFile(dir.file("again.TD4"));
    // This has to hold before the comparison below, which walks again for as many bytes as
    // original has.
    ASSERT_EQ(again.size(), original.size());
    // The last four bytes are left out: encode writes a trailer made with
    // OriginalChecksumConstant, while this file came with that of another edition.
    EXPECT_TRUE(std::equal(original.begin(), original.end() - 4, again.begin()));
    const std::span<const std::uint8_t> encoded(again.data(), again.size() - 4);
    // The trailer is stored lowest byte first. The top byte is widened before its shift, since
    // 0x80 or more shifted by 24 does not fit a signed int.
    const std::uint32_t trailer = again[again.size() - 4] | again[again.size() - 3] << 8
                                | again[again.size() - 2] << 16 | std::uint32_t(again.back()) << 24;
    EXPECT_EQ(trailer, trackChecksum(encoded, OriginalChecksumConstant));
}

TEST_F(CodecCommands, EncodeWritesExactlyWhatSaveWrites)
{
    test::writeFile(dir.file("in.bin"), hex("61 62 63"));
    const auto r = runCli({"encode", "in.bin", "out.TD4"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    // One leading byte, the three input bytes as they are, then the four-byte trailer, which reads
    // as FFFF571C.
    EXPECT_EQ(test::readFile(dir.file("out.TD4")), hex("02 61 62 63 1C 57 FF FF"));
    // No temporary file is left beside the output.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST_F(CodecCommands, VerifyNamesTheEditionAndFailsOnAMismatch)
{
    // Only a design of the first game has its checksum named, so these are
    // whole designs; "ours" carries the trailer this program writes.
    const Bytes ours = test::encodeDesign(test::gameSized(test::smallDesign({{0, 52}}, {})));
    Bytes bad = ours;
    // The last byte is the highest of the trailer, so flipping its lowest bit turns E0F59036 into
    // the E1F59036 reported below as stored.
    bad.back() ^= 0x01;
    test::writeFile(dir.file("game2.TD4"), test::readTestData("wooden-simple.TD4"));
    test::writeFile(dir.file("ours.TD4"), ours);
    test::writeFile(dir.file("bad.TD4"), bad);
    // Two bytes cannot even hold the four-byte trailer.
    test::writeFile(dir.file("tiny.TD4"), hex("01 02"));

    // The names are given relative to the working folder, so the expected text does not depend on
    // where the temporary folder lies.
    auto r = runCli({"verify", "game2.TD4", "ours.TD4"}, dir.path().string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "game2.TD4: checksum OK (checksum of the second expansion pack)\n"
                     "ours.TD4: checksum OK (checksum of the original game and first expansion pack)\n");

    // The good file comes first and the bad ones after it: one failure is enough for status 1, and
    // verify still prints a line for each file.
    r = runCli({"verify", "ours.TD4", "bad.TD4", "tiny.TD4"}, dir.path().string());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ours.TD4: checksum OK (checksum of the original game and first expansion pack)\n"
                     "bad.TD4: checksum mismatch (stored E1F59036, expected E0F59036)\n"
                     "tiny.TD4: too short to hold a checksum\n");
}

TEST_F(CodecCommands, FileProblemsAreOneLineOnStderrWithStatusTwo)
{
    test::writeFile(dir.file("in.bin"), hex("61"));
    // These two bytes differ in content and length from what encoding in.bin gives, so they show
    // whether the file was kept or replaced.
    test::writeFile(dir.file("out.TD4"), hex("AA BB"));

    auto r = runCli({"decode", "loop.TD4", "loop.bin"}, dir.path().string());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ridewright-cli: loop.TD4: No such file or directory\n");
    // A decode that cannot read its input must not leave an empty output behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("loop.bin")));

    // An existing output is kept unless --force is given.
    r = runCli({"encode", "in.bin", "out.TD4"}, dir.path().string());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ridewright-cli: out.TD4: File exists (use --force to replace it)\n");
    EXPECT_EQ(test::readFile(dir.file("out.TD4")), hex("AA BB"));

    r = runCli({"encode", "--force", "in.bin", "out.TD4"}, dir.path().string());
    EXPECT_EQ(r.status, 0) << r.err;
    // One leading byte, the single input byte and the four of the trailer make 6.
    EXPECT_EQ(test::readFile(dir.file("out.TD4")).size(), 6u);

    // A folder that cannot be written to.
    r = runCli({"encode", "in.bin", "no-such-folder/out.TD4"}, dir.path().string());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ridewright-cli: no-such-folder/out.TD4: No such file or directory\n");

    // verify goes on past an unreadable file and reports it; out.TD4 holds
    // one byte, no design.
    r = runCli({"verify", "missing.TD4", "out.TD4"}, dir.path().string());
    // The missing file decides the status, although out.TD4 after it is still looked at.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ridewright-cli: missing.TD4: No such file or directory\n");
    EXPECT_NE(r.out.find("out.TD4: not a track design"), std::string::npos);
}

TEST_F(CodecCommands, UsageErrorsAndHelp)
{
    auto r = runCli({});
    EXPECT_EQ(r.status, 2);

    r = runCli({"decode", "only-one-argument"});
    EXPECT_EQ(r.status, 2);

    r = runCli({"frobnicate"});
    EXPECT_EQ(r.status, 2);

    r = runCli({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* command : {"decode", "encode", "verify"})
        EXPECT_NE(r.out.find(command), std::string::npos) << command;

    // Asked for after a command, the help is that command's own and so lists its options.
    r = runCli({"encode", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--force"), std::string::npos);
}

} // namespace
} // namespace rw
