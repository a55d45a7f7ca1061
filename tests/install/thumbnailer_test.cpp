// The thumbnailer as a thumbnail service runs it: the built program on files
// in a temporary folder, its PNG read back and compared with the preview.

#include <array>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "plan/track_render.h"
#include "preview/game_palette.h"
#include "design/design_file.h"
#include "support/png_files.h"
#include "support/preview_files.h"
#include "support/test_support.h"
#include "thumbnailer/thumbnail.h"

namespace {

using rw::test::Bytes;
using rw::test::samplePixel;

constexpr int PreviewWidth = 254;
constexpr int PreviewHeight = 200;

struct Outcome {
    int status = -1;
    std::string err;
};

std::string quoted(const std::string& s)
{
    std::string out = "'";
    for (const char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// maxFileBlocks, when given, caps the size of any file the thumbnailer
// writes, in 512-byte blocks, as a disk that fills up would; SIGXFSZ is
// ignored so that the write fails (EFBIG) instead of the process dying.
Outcome runThumbnailer(const std::vector<std::string>& args, const std::filesystem::path& folder,
                       int maxFileBlocks = 0)
{
    const std::string errFile = (folder / "stderr.txt").string();
    std::string command = maxFileBlocks > 0 ? "trap '' XFSZ; ulimit -f " + std::to_string(maxFileBlocks) + "; exec " : "";
    command += quoted(RIDEWRIGHT_THUMBNAILER);
    for (const std::string& a : args)
        command += " " + quoted(a);
    command += " 2>" + quoted(errFile);
    const int raw = std::system(command.c_str());
    Outcome run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const Bytes err = rw::test::readFile(errFile);
    run.err.assign(err.begin(), err.end());
    return run;
}

std::tuple<int, int, int> paletteColour(std::uint8_t index)
{
    const rw::PaletteEntry& e = rw::GamePaletteTable[index];
    return {e.red, e.green, e.blue};
}

// Every thumbnail pixel must be exactly the colour of the preview pixel under
// its centre, and no colour may appear that the preview does not have.
void expectSampledFromPreview(const rw::test::RgbPng& png)
{
    std::set<std::tuple<int, int, int>> previewColours;
    for (int y = 0; y < PreviewHeight; ++y)
        for (int x = 0; x < PreviewWidth; ++x)
            previewColours.insert(paletteColour(samplePixel(x, y)));

    int wrong = 0;
    for (int y = 0; y < png.height; ++y) {
        for (int x = 0; x < png.width; ++x) {
            const int sx = (2 * x + 1) * PreviewWidth / (2 * png.width);
            const int sy = (2 * y + 1) * PreviewHeight / (2 * png.height);
            EXPECT_TRUE(previewColours.count(png.at(x, y))) << "invented colour at " << x << "," << y;
            if (png.at(x, y) != paletteColour(samplePixel(sx, sy)) && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is not preview pixel " << sx << "," << sy;
        }
    }
    EXPECT_EQ(wrong, 0);
    // Down to half size every edge pixel's centre still lies on the preview's
    // edge, so the corners are the preview's corners.
    if (png.width <= PreviewWidth / 2 || png.height <= PreviewHeight / 2)
        return;
    EXPECT_EQ(png.at(0, 0), paletteColour(samplePixel(0, 0)));
    EXPECT_EQ(png.at(png.width - 1, 0), paletteColour(samplePixel(PreviewWidth - 1, 0)));
    EXPECT_EQ(png.at(0, png.height - 1), paletteColour(samplePixel(0, PreviewHeight - 1)));
    EXPECT_EQ(png.at(png.width - 1, png.height - 1),
              paletteColour(samplePixel(PreviewWidth - 1, PreviewHeight - 1)));
}

struct SizeCase {
    int requested;
    int width;
    int height;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << "-s " << c.requested; }

class ThumbnailSize : public testing::TestWithParam<SizeCase> {};

TEST_P(ThumbnailSize, PreviewScaledToFitWithExactColours)
{
    const SizeCase c = GetParam();
    rw::test::TempDir dir;
    const std::string preview = (dir.path() / "loop.TP4").string();
    const std::string out = (dir.path() / "thumb.png").string();
    rw::test::writeFile(preview, rw::test::samplePreviewFile());

    const Outcome run = runThumbnailer({"-s", std::to_string(c.requested), preview, out}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const rw::test::RgbPng png = rw::test::readPng(out);
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
    expectSampledFromPreview(png);
}

// 254 x 200 keeps its aspect, the short side rounded to nearest; above 1024
// the thumbnail stops growing.
INSTANTIATE_TEST_SUITE_P(Sizes, ThumbnailSize,
                         testing::Values(SizeCase{128, 128, 101}, SizeCase{256, 256, 202}, SizeCase{254, 254, 200},
                                         SizeCase{48, 48, 38}, SizeCase{1, 1, 1}, SizeCase{5000, 1024, 806}),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                             return "s" + std::to_string(info.param.requested);
                         });

struct DesignCase {
    const char* design;
    const char* preview;
    bool asUri;
};

void PrintTo(const DesignCase& c, std::ostream* os) { *os << c.design << " beside " << c.preview; }

class DesignThumbnail : public testing::TestWithParam<DesignCase> {};

TEST_P(DesignThumbnail, UsesThePreviewBesideTheDesign)
{
    const DesignCase c = GetParam();
    rw::test::TempDir dir;
    const std::filesystem::path folder = dir.path() / "my designs";
    std::filesystem::create_directories(folder);
    const std::string design = (folder / c.design).string();
    rw::test::writeFile(design, Bytes(300, 0x42));
    rw::test::writeFile((folder / c.preview).string(), rw::test::samplePreviewFile());
    const std::string out = (dir.path() / "thumb.png").string();

    std::string input = design;
    if (c.asUri) {
        input = "file://";
        for (const char ch : design)
            input += ch == ' ' ? std::string("%20") : std::string(1, ch);
    }
    const Outcome run = runThumbnailer({"-s", "128", input, out}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const rw::test::RgbPng png = rw::test::readPng(out);
    EXPECT_EQ(png.width, 128);
    EXPECT_EQ(png.height, 101);
    expectSampledFromPreview(png);
}

INSTANTIATE_TEST_SUITE_P(Companions, DesignThumbnail,
                         testing::Values(DesignCase{"Loop.TD4", "Loop.TP4", false},
                                         DesignCase{"loop.td4", "loop.Tp4", false},
                                         DesignCase{"Loop.TD4", "Loop.TP4", true}),
                         [](const testing::TestParamInfo<DesignCase>& info) {
                             return std::string(info.param.asUri ? "uri" : "path") + std::to_string(info.index);
                         });

// The thumbnail of a design without a preview is the renderer's picture of
// its track, pixel for pixel in the game's colours, in a preview's shape:
// drawn at the size asked, or for a tiny one, the preview-sized picture
// shrunk as a preview is.
void expectTrackOf(const rw::test::RgbPng& png, const std::string& design, int size)
{
    const rw::DesignFileCheck check = rw::checkDesignFile(rw::test::readFile(design));
    ASSERT_EQ(check.kind, rw::DesignFileKind::Design);
    const rw::DesignView view(check.design);
    const rw::IndexedPicture drawn = size >= 48 ? rw::renderTrack(view, png.width, png.height, 0)
                                                : rw::thumb::scaleToFit(rw::renderTrack(view, 254, 200, 0), size);
    ASSERT_EQ(png.width, drawn.width());
    ASSERT_EQ(png.height, drawn.height());
    int wrong = 0;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x)
            wrong += png.at(x, y) != paletteColour(drawn.pixel(x, y));
    EXPECT_EQ(wrong, 0);
    int track = 0;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x)
            track += png.at(x, y) != png.at(0, 0);
    EXPECT_GT(track, png.width * png.height / 20) << "the track is drawn, not the backdrop alone";
}

TEST(Thumbnailer, DesignWithoutPreviewGetsItsTrackAsTheGameShowsIt)
{
    rw::test::TempDir dir;
    const std::string design = (dir.path() / "alone.TD4").string();
    rw::test::writeFile(design, rw::test::readTestData("wooden-simple.TD4"));
    // Another design's preview is no use to this one.
    rw::test::writeFile((dir.path() / "other.TP4").string(), rw::test::samplePreviewFile());
    const std::string out = (dir.path() / "thumb.png").string();

    for (const SizeCase c : {SizeCase{128, 128, 101}, SizeCase{512, 512, 403}, SizeCase{24, 24, 19}}) {
        SCOPED_TRACE(c.requested);
        const Outcome run = runThumbnailer({"-s", std::to_string(c.requested), design, out}, dir.path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const rw::test::RgbPng png = rw::test::readPng(out);
        EXPECT_EQ(png.width, c.width);
        EXPECT_EQ(png.height, c.height);
        expectTrackOf(png, design, c.requested);
    }
}

TEST(Thumbnailer, APreviewThatCannotBeReadGivesTheTrackInstead)
{
    rw::test::TempDir dir;
    const std::string design = (dir.path() / "loop.TD4").string();
    rw::test::writeFile(design, rw::test::readTestData("wooden-simple.TD4"));
    // A regular file that cannot be read, even by root: reading the first
    // page of a process's own memory fails.
    std::filesystem::create_symlink("/proc/self/mem", dir.path() / "loop.TP4");
    const std::string out = (dir.path() / "thumb.png").string();

    const Outcome run = runThumbnailer({"-s", "64", design, out}, dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("drawing the track instead"), std::string::npos) << run.err;
    const rw::test::RgbPng png = rw::test::readPng(out);
    EXPECT_EQ(png.width, 64);
    EXPECT_EQ(png.height, 50);
    expectTrackOf(png, design, 64);
}

TEST(Thumbnailer, WhatIsNotADesignGetsNoThumbnail)
{
    rw::test::TempDir dir;
    const std::string design = (dir.path() / "notes.TD4").string();
    const std::string text = "hello world";
    rw::test::writeFile(design, Bytes(text.begin(), text.end()));
    const std::string out = (dir.path() / "thumb.png").string();

    const Outcome run = runThumbnailer({"-s", "128", design, out}, dir.path());
    EXPECT_NE(run.status, 0);
    EXPECT_FALSE(std::filesystem::exists(out));
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find("notes.TD4 is not a track design"), std::string::npos) << run.err;
    // Nothing but the input and the captured stderr is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

// A thumbnail service may make the output file itself, hold it open and read
// the thumbnail back through that descriptor: the picture must land in that
// very file, for a design with a preview and for one drawn from its track.
TEST(Thumbnailer, WritesIntoTheOutputFileTheCallerHoldsOpen)
{
    rw::test::TempDir dir;
    const std::string preview = (dir.path() / "loop.TP4").string();
    rw::test::writeFile(preview, rw::test::samplePreviewFile());
    const std::string design = (dir.path() / "alone.TD4").string();
    rw::test::writeFile(design, rw::test::readTestData("wooden-simple.TD4"));

    const struct {
        std::string input;
        int width, height;
    } cases[] = {{preview, 128, 101}, {design, 128, 101}};
    for (const auto& c : cases) {
        const std::string out = (dir.path() / "tumbler-held.png").string();
        const int held = ::open(out.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(held, 0) << std::strerror(errno);

        const Outcome run = runThumbnailer({"-s", "128", c.input, out}, dir.path());
        EXPECT_EQ(run.status, 0) << run.err;

        Bytes seen;
        std::uint8_t chunk[4096];
        ssize_t n;
        off_t at = 0;
        while ((n = ::pread(held, chunk, sizeof chunk, at)) > 0) {
            seen.insert(seen.end(), chunk, chunk + n);
            at += n;
        }
        ::close(held);
        ASSERT_FALSE(seen.empty()) << c.input << ": nothing reached the file held open";
        const rw::test::RgbPng png = rw::test::decodePng(seen);
        EXPECT_EQ(png.width, c.width) << c.input;
        EXPECT_EQ(png.height, c.height) << c.input;
        std::filesystem::remove(out);
    }
}

// What cannot be read or written is reported with the system's reason.
TEST(Thumbnailer, FileFailuresCarryTheSystemsReason)
{
    rw::test::TempDir dir;
    const std::string preview = (dir.path() / "loop.TP4").string();
    rw::test::writeFile(preview, rw::test::samplePreviewFile());
    const std::string missing = (dir.path() / "gone.TP4").string();
    const std::string nowhere = (dir.path() / "no folder" / "thumb.png").string();
    const std::string out = (dir.path() / "thumb.png").string();

    const struct {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{"-s", "128", missing, out}, "ridewright-thumbnailer: Cannot open file " + missing + ": " + std::strerror(ENOENT) + "\n"},
        {{"-s", "128", preview, nowhere},
         "ridewright-thumbnailer: Cannot create file " + nowhere + ": " + std::strerror(ENOENT) + "\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = runThumbnailer(c.args, dir.path());
        EXPECT_EQ(run.status, 1) << c.expected;
        EXPECT_EQ(run.err, c.expected);
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

// A disk that fills up halfway through the PNG leaves no broken picture
// behind, whether the thumbnailer made the file or found it there.
TEST(Thumbnailer, AThumbnailThatCannotBeFinishedIsRemoved)
{
    rw::test::TempDir dir;
    const std::string preview = (dir.path() / "loop.TP4").string();
    rw::test::writeFile(preview, rw::test::samplePreviewFile());
    const std::string design = (dir.path() / "alone.TD4").string();
    rw::test::writeFile(design, rw::test::readTestData("wooden-simple.TD4"));
    const std::string out = (dir.path() / "thumb.png").string();

    for (const std::string& input : {preview, design}) {
        for (const bool existed : {false, true}) {
            SCOPED_TRACE(input + (existed ? ", over an old thumbnail" : ""));
            if (existed)
                rw::test::writeFile(out, Bytes(100, 7));
            // One block: less than any thumbnail's palette alone.
            const Outcome run = runThumbnailer({"-s", "128", input, out}, dir.path(), 1);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "ridewright-thumbnailer: Cannot create file " + out + ": " + std::strerror(EFBIG) + "\n");
            EXPECT_FALSE(std::filesystem::exists(out));
        }
    }
}

// Given the design itself (or its preview) as the output, under any name,
// the thumbnailer refuses and the file is left exactly as it was.
TEST(Thumbnailer, RefusesToWriteOverWhatItIsDrawnFrom)
{
    rw::test::TempDir dir;
    const std::filesystem::path folder = dir.path() / "designs";
    std::filesystem::create_directories(folder);
    const std::string alone = (folder / "alone.TD4").string();
    const Bytes design = rw::test::readTestData("wooden-simple.TD4");
    const std::string loop = (folder / "loop.TD4").string();
    const std::string preview = (folder / "loop.TP4").string();
    const Bytes previewBytes = rw::test::samplePreviewFile();
    // Written in place so that the hard link stays one file with alone.TD4.
    const auto writeInputs = [&] {
        rw::test::writeFile(alone, design);
        rw::test::writeFile(loop, design);
        rw::test::writeFile(preview, previewBytes);
    };
    writeInputs();
    std::filesystem::create_symlink(alone, dir.path() / "link.png");
    std::filesystem::create_hard_link(alone, dir.path() / "hard.png");

    const struct {
        std::string input;
        std::string output;
        std::string named;
    } cases[] = {
        {alone, alone, "input " + alone},
        {alone, (dir.path() / "designs" / "." / "alone.TD4").string(), "input " + alone},
        {"file://" + alone, (dir.path() / "link.png").string(), "input " + alone},
        {alone, (dir.path() / "hard.png").string(), "input " + alone},
        {preview, preview, "input " + preview},
        {loop, preview, "preview " + preview},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input + " -> " + c.output);
        writeInputs();
        const Outcome run = runThumbnailer({"-s", "128", c.input, c.output}, dir.path());
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "ridewright-thumbnailer: " + c.output + ": the same file as the " + c.named
                               + "; nothing written\n");
        EXPECT_EQ(rw::test::readFile(alone), design);
        EXPECT_EQ(rw::test::readFile(loop), design);
        EXPECT_EQ(rw::test::readFile(preview), previewBytes);
    }
}

TEST(Thumbnailer, RefusesBadArguments)
{
    rw::test::TempDir dir;
    const std::string preview = (dir.path() / "loop.TP4").string();
    rw::test::writeFile(preview, rw::test::samplePreviewFile());
    const std::string out = (dir.path() / "thumb.png").string();
    const std::vector<std::vector<std::string>> cases = {
        {preview, out},
        {"-s", "0", preview, out},
        {"-s", "12x", preview, out},
        {"-s", "128", preview},
        {"-s", "128", preview, out, "extra"},
    };
    for (const auto& args : cases) {
        const Outcome run = runThumbnailer(args, dir.path());
        EXPECT_EQ(run.status, 2) << args.size();
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(Thumbnailer, FileUriDecoding)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/home/me/Loop.TD4", "/home/me/Loop.TD4"},
        {"file:///home/me/my%20loop.TD4", "/home/me/my loop.TD4"},
        {"FILE:///a%2fb", "/a/b"},
        {"file://localhost/tmp/x.TP4", "/tmp/x.TP4"},
        {"file:///tmp/100%", "/tmp/100%"},
        {"file://server/share/x.TD4", ""},
        {"file:///tmp/a%00b", ""},
        {"sftp://host/x.TD4", ""},
        {"relative/x.TD4", "relative/x.TD4"},
    };
    for (const auto& [argument, path] : cases)
        EXPECT_EQ(rw::thumb::localPathFromArgument(argument), path) << argument;
}

} // namespace
