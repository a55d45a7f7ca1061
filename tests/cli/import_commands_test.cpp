/*
 * Runs the import-preview command on pictures placed in a temporary folder and checks the preview
 * files, messages and exit status it leaves. Where the result is exact, the expected bytes come
 * from calling importPreview() on the same picture, so command and library must agree byte for
 * byte. For JPEG, whose loss shifts the colours, the tests decode the written preview and compare
 * palette colours within a tolerance. Refusals and usage errors are also judged by what must not
 * be written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include <turbojpeg.h>

#include "cli_runner.h"
#include "preview/game_palette.h"
#include "preview/png_file.h"
#include "preview/preview_import.h"
#include "preview/track_preview.h"
#include "support/picture_files.h"
#include "support/preview_files.h"
#include "support/test_support.h"
#include "support/transparent_picture.h"

namespace rw {
namespace {

using test::Bytes;

namespace fs = std::filesystem;

// A picture in palette colours with a shade that tells pictures apart.
Bytes palettePng(int width, int height, std::uint8_t shift)
{
    IndexedPicture picture(width, height);
    // The shift is added to each sample and the sum cut to a byte, so it wraps at 256; different
    // shifts give pictures that differ in their palette indexes.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, std::uint8_t(test::samplePixel(x, y) + shift));
    return encodePalettePng(picture);
}

class ImportCommand : public ::testing::Test {
protected:
    test::TempDir dir;
    test::CliResult run(const std::vector<std::string>& args) { return test::runCli(args, dir.path().string()); }
    Bytes read(const std::string& name) { return test::readFile(dir.file(name)); }
    bool exists(const std::string& name) { return fs::exists(dir.file(name)); }
};

TEST_F(ImportCommand, WritesNameTp4ForEachPictureIntoTheFolder)
{
    // The two pictures differ in size, proportions and shade, so swapped outputs would show. The
    // upper-case .PNG is accepted too, and only the stem goes into drop.TP4.
    const Bytes loop = palettePng(254, 200, 0);
    const Bytes drop = palettePng(300, 120, 40);
    test::writeFile(dir.file("loop.png"), loop);
    test::writeFile(dir.file("drop.PNG"), drop);
    fs::create_directory(dir.file("out"));

    const auto r = run({"import-preview", "loop.png", "drop.PNG", "-d", "out"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read("out/loop.TP4"), importPreview(loop, {}));
    EXPECT_EQ(read("out/drop.TP4"), importPreview(drop, {}));
    EXPECT_EQ(read("out/loop.TP4").size(), 52000u);
}

TEST_F(ImportCommand, TransparentPixelsAreLaidOverBlackAsInTheWindowAndThePage)
{
    test::writeFile(dir.file("transparent.png"), test::readTestData("transparent.png"));
    const auto r = run({"import-preview", "transparent.png", "-o", "transparent.TP4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read("transparent.TP4"), test::transparentPicturePreview());
}

TEST_F(ImportCommand, PassesFillAndDitherOn)
{
    // Smooth shades the palette lacks, so that dithering shows.
    Bytes rgb;
    // Red runs from 0 at x = 0 to 255 at x = 399, green from 20 to 218 down the rows, and blue
    // stays at 90. At 400 by 100 the picture is far wider than it is high, so fitting and filling
    // give different previews.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x)
            rgb.insert(rgb.end(), {std::uint8_t(x * 255 / 399), std::uint8_t(y * 2 + 20), 90});
    const Bytes wide = encodeRgbPng(400, 100, rgb);
    test::writeFile(dir.file("wide.png"), wide);
    // The first two entries expect the same bytes, so the pairwise check after the runs starts at
    // the second: four entries, six pairs. If two of them gave equal previews, a flag the command
    // ignored could go unnoticed.
    const struct {
        std::vector<std::string> flags;
        PreviewImportOptions options;
    } cases[] = {
        {{}, {PreviewFitting::Fit, false}},
        {{"--fit"}, {PreviewFitting::Fit, false}},
        {{"--fill"}, {PreviewFitting::Fill, false}},
        {{"--dither"}, {PreviewFitting::Fit, true}},
        {{"--fill", "--dither"}, {PreviewFitting::Fill, true}},
    };
    for (const auto& c : cases) {
        // -f is needed because each round writes the same wide.TP4, which already exists from the
        // second round on.
        std::vector<std::string> args = {"import-preview", "wide.png", "-o", "wide.TP4", "-f"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const auto r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read("wide.TP4"), importPreview(wide, c.options)) << args.back();
    }
    // Each flag matters for this picture: --fit alone is the default.
    for (std::size_t i = 1; i < std::size(cases); ++i)
        for (std::size_t j = i + 1; j < std::size(cases); ++j)
            EXPECT_FALSE(importPreview(wide, cases[i].options) == importPreview(wide, cases[j].options)) << i << " " << j;
}

TEST_F(ImportCommand, RefusesToReplaceAPreviewWithoutForce)
{
    test::writeFile(dir.file("loop.png"), palettePng(254, 200, 0));
    fs::create_directory(dir.file("out"));
    const Bytes old = {1, 2, 3};
    test::writeFile(dir.file("out/loop.TP4"), old);

    const auto refused = run({"import-preview", "loop.png", "-d", "out"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("out/loop.TP4"), std::string::npos) << refused.err;
    EXPECT_EQ(read("out/loop.TP4"), old);

    const auto forced = run({"import-preview", "loop.png", "-d", "out", "-f"});
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(read("out/loop.TP4").size(), 52000u);
}

// A file that is read but is no picture is refused like a file that is no
// design (status 1); one that cannot be read at all is status 2.
TEST_F(ImportCommand, APictureThatIsNotAPngIsOneErrorAndTheOthersAreWritten)
{
    test::writeFile(dir.file("a.png"), palettePng(254, 200, 0));
    test::writeFile(dir.file("notes.png"), Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    test::writeFile(dir.file("b.png"), palettePng(100, 100, 3));
    fs::create_directory(dir.file("out"));

    const auto r = run({"import-preview", "a.png", "notes.png", "b.png", "-d", "out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ridewright-cli: notes.png: Not a PNG, JPEG, GIF or BMP picture\n");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(exists("out/a.TP4"));
    EXPECT_TRUE(exists("out/b.TP4"));
    EXPECT_FALSE(exists("out/notes.TP4"));

    // a.TP4 is left from the first run; without -f the refusal to replace it would add an error of
    // its own and blur what gone.png causes.
    const auto missing = run({"import-preview", "a.png", "gone.png", "-d", "out", "-f"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "ridewright-cli: gone.png: No such file or directory\n");
}

// Colour blocks a JPEG keeps nearly exact, one a quarter of the picture.
const std::uint8_t Blocks[4][3] = {{200, 30, 30}, {30, 160, 40}, {40, 60, 200}, {230, 220, 60}};

Bytes blocksRgb(int width, int height)
{
    Bytes rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Two halvings pick the colour. For 254 by 200, the pixel at 190, 50 gives row 0 and
            // column 1, so entry 1, green; 60, 150 gives row 1 and column 0, so entry 2, blue.
            const std::uint8_t* colour = Blocks[(y * 2 / height) * 2 + x * 2 / width];
            rgb.insert(rgb.end(), colour, colour + 3);
        }
    return rgb;
}

Bytes jpegOf(int width, int height, const Bytes& rgb, int samp = TJSAMP_444)
{
    tjhandle handle = tjInitCompress();
    // A null buffer of size 0 makes TurboJPEG allocate the output itself, so it has to be released
    // with tjFree().
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // The pitch of 0 means rows packed without padding, width * 3 bytes each, as blocksRgb() lays
    // them out. 95 is the quality, high enough to keep the blocks close to their colours.
    const int failed = tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, samp, 95, 0);
    // The bytes are copied before the buffer is freed. After a failure the range is empty, and so
    // is the result, which the caller can test for.
    Bytes file(out, out + (failed ? 0 : size));
    tjFree(out);
    tjDestroy(handle);
    return file;
}

// The palette colour of a pixel of a written preview.
std::array<int, 3> previewColour(const Bytes& tp4, int x, int y)
{
    const PaletteEntry& e = GamePaletteTable[TrackPreview::fromFile(tp4).picture().pixel(x, y)];
    return {e.red, e.green, e.blue};
}

TEST_F(ImportCommand, ReadsJpegAndTakesAFolderOfPictures)
{
    // The out folder is not made beforehand here; the command creates it. The pictures need
    // different stems, because both folder levels are written into the one output folder.
    fs::create_directories(dir.file("pictures/more"));
    const Bytes rgb = blocksRgb(254, 200);
    const Bytes jpeg = jpegOf(254, 200, rgb);
    ASSERT_FALSE(jpeg.empty());
    test::writeFile(dir.file("pictures/photo.JPG"), jpeg);
    // Told apart by content: a JPEG under a .png name is still read.
    test::writeFile(dir.file("pictures/more/misnamed.png"), jpeg);
    test::writeFile(dir.file("pictures/more/grey.jpeg"), jpegOf(254, 200, rgb, TJSAMP_GRAY));
    test::writeFile(dir.file("pictures/more/flat.png"), encodeRgbPng(254, 200, rgb));
    // Not a picture by its name, so the folder search passes it over: it appears neither in the
    // output nor as an error.
    test::writeFile(dir.file("pictures/more/readme.txt"), Bytes{'h', 'i'});
    // Cut short: the decoder's own complaint, and status 1.
    test::writeFile(dir.file("pictures/torn.jpg"), Bytes(jpeg.begin(), jpeg.begin() + 20));

    const auto r = run({"import-preview", "pictures", "-d", "out"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err.rfind("ridewright-cli: pictures/torn.jpg: Not a readable JPEG picture: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // The lines are in path order, not the order the files were made in; torn.jpg has no line, and
    // its error does not hold up the others.
    EXPECT_EQ(r.out, "pictures/more/flat.png -> out/flat.TP4\n"
                     "pictures/more/grey.jpeg -> out/grey.TP4\n"
                     "pictures/more/misnamed.png -> out/misnamed.TP4\n"
                     "pictures/photo.JPG -> out/photo.TP4\n");

    // Each block comes out in the palette colour the lossless PNG gives it,
    // or one hardly different: the JPEG's own loss is a shade or two.
    const Bytes fromPng = read("out/flat.TP4");
    for (const char* name : {"out/photo.TP4", "out/misnamed.TP4"}) {
        SCOPED_TRACE(name);
        const Bytes fromJpeg = read(name);
        ASSERT_EQ(fromJpeg.size(), 52000u);
        // One point well inside each block, away from the edges at x = 127 and y = 100, where JPEG
        // loss can mix neighbouring colours.
        for (const auto& [x, y] : {std::pair{60, 50}, {190, 50}, {60, 150}, {190, 150}}) {
            const auto want = previewColour(fromPng, x, y);
            const auto have = previewColour(fromJpeg, x, y);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(have[c], want[c], 24) << x << "," << y;
        }
    }
    // Greyscale: the top blocks, red and green, end up as greys, no longer
    // the hues they were.
    const auto grey = previewColour(read("out/grey.TP4"), 60, 50);
    EXPECT_NEAR(grey[0], grey[1], 24);
    EXPECT_NEAR(grey[1], grey[2], 24);
}

// GIF and BMP as the window and the page read them: a folder stands for
// them too, and each gives the preview its pixels give.
TEST_F(ImportCommand, ReadsGifAndBmpAsTheOtherFrontsDo)
{
    fs::create_directories(dir.file("pictures/more"));
    test::writeFile(dir.file("pictures/bands.bmp"), test::readTestData("bands.bmp"));
    test::writeFile(dir.file("pictures/flag.gif"), test::readTestData("bands.gif"));
    const Bytes rgba = [] {
        Bytes out;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 80; ++x)
                out.insert(out.end(), {std::uint8_t(x * 3), std::uint8_t(y * 5), 120, 255});
        return out;
    }();
    test::writeFile(dir.file("pictures/more/paint.BMP"), test::bmpOf(80, 50, rgba, test::BmpKind::Rgb24));
    // Thirty-two indexes for 8 by 4 pixels, each 1, which is the second palette colour, green.
    test::writeFile(dir.file("pictures/more/shown.Gif"),
                    test::gifOf(8, 4, {{200, 30, 30}, {30, 160, 40}}, {{.width = 8, .height = 4, .indexes = Bytes(32, 1)}}));

    const auto r = run({"import-preview", "pictures", "-d", "out", "--fill"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "pictures/bands.bmp -> out/bands.TP4\n"
                     "pictures/flag.gif -> out/flag.TP4\n"
                     "pictures/more/paint.BMP -> out/paint.TP4\n"
                     "pictures/more/shown.Gif -> out/shown.TP4\n");
    // Each source is imported again through the library with the same fill option. That shows
    // agreement only, so the green pixel below checks the actual colour.
    for (const char* name :
         {"pictures/bands.bmp", "pictures/flag.gif", "pictures/more/paint.BMP", "pictures/more/shown.Gif"}) {
        SCOPED_TRACE(name);
        const std::string written = "out/" + fs::path(name).stem().string() + ".TP4";
        EXPECT_EQ(read(written), importPreview(read(name), {PreviewFitting::Fill, false}));
    }
    // Green all over: the GIF's pixels, not black.
    EXPECT_EQ(previewColour(read("out/shown.TP4"), 127, 100),
              previewColour(importPreview(encodeRgbPng(1, 1, {30, 160, 40}), {}), 127, 100));
}

TEST_F(ImportCommand, UsageErrorsWriteNothing)
{
    test::writeFile(dir.file("a.png"), palettePng(254, 200, 0));
    test::writeFile(dir.file("b.png"), palettePng(254, 200, 1));
    // In turn: no output given, one output name for two pictures, both kinds of output, two
    // fittings that exclude each other, and a folder name that is an ordinary file.
    const std::vector<std::string> cases[] = {
        {"import-preview", "a.png"},
        {"import-preview", "a.png", "b.png", "-o", "x.TP4"},
        {"import-preview", "a.png", "-o", "x.TP4", "-d", "."},
        {"import-preview", "a.png", "-o", "x.TP4", "--fit", "--fill"},
        {"import-preview", "a.png", "-d", "b.png"},
    };
    for (const auto& args : cases) {
        const auto r = run(args);
        EXPECT_EQ(r.status, 2) << args.back() << ": " << r.err;
        EXPECT_FALSE(exists("x.TP4"));
        EXPECT_FALSE(exists("a.TP4"));
    }
}

} // namespace
} // namespace rw
