/*
 * Runs the preview command on files written into a temporary folder and checks the PNG, the output
 * line, the exit status and the refusals. A test writes its inputs, runs the tool, then hands the
 * picture's name to expectPicture together with a function from pixel position to palette index.
 * Where the test made the preview file from such a function, the same one serves as the expected
 * picture, so encoding and decoding are checked against one source.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_runner.h"
#include "design_fixtures.h"
#include "preview/game_palette.h"
#include "support/png_files.h"
#include "support/preview_files.h"

namespace rw {
namespace {

using test::Bytes;

namespace fs = std::filesystem;

class PreviewCommand : public ::testing::Test {
protected:
    test::TempDir dir;
    test::CliResult run(const std::vector<std::string>& args) { return test::runCli(args, dir.path().string()); }

    // Every pixel shows the palette colour of its byte in the preview file.
    void expectPicture(const std::string& png, std::uint8_t (*pixel)(int, int))
    {
        const Bytes file = test::readFile(dir.file(png));
        // An indexed PNG: colour type 3 in the header, a palette of 256 entries.
        ASSERT_GT(file.size(), 33u);
        // The PNG signature takes 8 bytes and the IHDR chunk 25, the 33 asserted above. Width and
        // height fill bytes 16 to 23, so the bit depth is byte 24 and the colour type byte 25.
        EXPECT_EQ(file[25], 3) << "colour type";
        EXPECT_EQ(file[24], 8) << "bit depth";
        // A PNG chunk starts with its length, high byte first: 0x300 is 768, three bytes for each
        // of 256 entries.
        const Bytes plte = {0x00, 0x00, 0x03, 0x00, 'P', 'L', 'T', 'E'};
        EXPECT_NE(std::search(file.begin(), file.end(), plte.begin(), plte.end()), file.end()) << "256-entry palette";

        const test::RgbPng decoded = test::decodePng(file);
        // The loop below indexes the pixels by these sizes, so a wrong size must stop here.
        ASSERT_EQ(decoded.width, 254);
        ASSERT_EQ(decoded.height, 200);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 254; ++x) {
                const PaletteEntry& colour = GamePaletteTable[pixel(x, y)];
                // Three bytes a pixel, row after row: pixel (2, 1) starts at 3 * (254 + 2) = 768.
                const std::size_t at = 3 * (std::size_t(y) * 254 + std::size_t(x));
                ASSERT_EQ((Bytes{decoded.rgb[at], decoded.rgb[at + 1], decoded.rgb[at + 2]}),
                          (Bytes{colour.red, colour.green, colour.blue}))
                    << x << ", " << y;
            }
        }
    }
};

// Covers all 256 colours, the black ones and the repeated ones among them.
std::uint8_t everyColour(int x, int y) { return std::uint8_t(x + y); }

TEST_F(PreviewCommand, WritesThePictureOfAPreviewFileInTheGamesColours)
{
    test::writeFile(dir.file("loop.TP4"), test::previewFile(everyColour));
    const auto r = run({"preview", "loop.TP4", "-o", "loop.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "loop.TP4 -> loop.png\n");
    expectPicture("loop.png", everyColour);
}

TEST_F(PreviewCommand, ADesignUsesItsCompanionPreview)
{
    test::writeFile(dir.file("loop.TD4"), test::encodeDesign(test::smallDesign({}, {})));
    // The companion's extension is in the other letter case than the design's, and other.TP4 holds
    // a different picture, so taking just any preview in the folder would fail.
    test::writeFile(dir.file("loop.tp4"), test::samplePreviewFile());
    test::writeFile(dir.file("other.TP4"), test::previewFile(everyColour));
    const auto r = run({"preview", "loop.TD4", "-o", "loop.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    expectPicture("loop.png", test::samplePixel);
}

TEST_F(PreviewCommand, AShortPreviewRepeatsItsLastByte)
{
    Bytes file = test::previewFile(everyColour);
    file.resize(test::rowStart(1) + 10); // row 1 keeps pixels 0 to 7
    test::writeFile(dir.file("cut.TP4"), file);
    const auto r = run({"preview", "cut.TP4", "-o", "cut.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    expectPicture("cut.png", [](int x, int y) -> std::uint8_t {
        if (y == 0 || (y == 1 && x <= 7))
            return everyColour(x, y);
        // The last byte kept is pixel 7 of row 1, index 7 + 1 = 8. It fills row 1 from x = 8 on
        // and all of rows 2 to 199.
        return everyColour(7, 1);
    });
}

TEST_F(PreviewCommand, Refusals)
{
    test::writeFile(dir.file("bare.TD4"), test::encodeDesign(test::smallDesign({}, {})));
    test::writeFile(dir.file("loop.TP4"), test::samplePreviewFile());
    test::writeFile(dir.file("taken.png"), {1, 2});

    auto r = run({"preview", "bare.TD4", "-o", "bare.png"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ridewright-cli: bare.TD4: No preview (.TP4) beside this design\n");
    EXPECT_FALSE(fs::exists(dir.file("bare.png")));

    r = run({"preview", "missing.TP4", "-o", "missing.png"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ridewright-cli: missing.TP4: No such file or directory\n");

    r = run({"preview", "loop.TP4", "-o", "taken.png"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ridewright-cli: taken.png: File exists (use --force to replace it)\n");
    // The refusal must leave the old two bytes as they were.
    EXPECT_EQ(test::readFile(dir.file("taken.png")), (Bytes{1, 2}));

    r = run({"preview", "loop.TP4", "-o", "taken.png", "--force"});
    EXPECT_EQ(r.status, 0) << r.err;

    // Without -o there is nowhere to write, which is a usage error.
    r = run({"preview", "loop.TP4"});
    EXPECT_EQ(r.status, 2);
}

} // namespace
} // namespace rw
