// The largest inputs the programs take, each given to the built program as
// a user gives it, with the child's peak memory as the kernel counts it: a
// long design or a large picture must cost no memory in proportion to its
// size.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include "preview/png_file.h"
#include "support/picture_files.h"
#include "support/test_support.h"
#include "support/track_files.h"

namespace rw {
namespace {

using test::Bytes;

// What each run may take at its peak, the program itself included.
constexpr long MostKilobytes = 30 * 1024;

struct MeasuredRun {
    int status = -1;
    long peakKilobytes = 0;
};

// Runs the program with its output thrown away; the peak is the child's
// own, which starts from this process's size at the fork: the inputs are
// made in a child of their own so that this one stays small.
MeasuredRun runMeasured(std::vector<std::string> args, const std::string& folder)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    MeasuredRun run;
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKilobytes = usage.ru_maxrss;
    return run;
}

// A design of helix pieces winding up for ever, as long as a design may
// decode to, with a checksum the game accepts.
Bytes longHelixDesign()
{
    Bytes design(56, 0);
    design[0] = 52; // a wooden coaster, which takes helices
    for (int i = 0; i < 32670; ++i)
        design.insert(design.end(), {87, 0}); // left half banked helix up, small
    design.push_back(255);
    design.resize(64 * 1024, 0);
    return test::encodeDesign(design);
}

// The most pixels a PNG may have, in one colour, so that its file is a few
// tens of kilobytes.
Bytes largeFlatPng()
{
    constexpr int Side = 5792;
    PngRowWriter png(Side, Side, PngKind::Palette);
    const std::vector<std::uint8_t> row(Side, 0);
    for (int y = 0; y < Side; ++y)
        png.writeRow(row.data());
    return png.finish();
}

Bytes largeJpeg(int side, int flags)
{
    std::vector<std::uint8_t> rgb(std::size_t(side) * std::size_t(side) * 3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::uint8_t* p = &rgb[(std::size_t(y) * std::size_t(side) + std::size_t(x)) * 3];
            p[0] = std::uint8_t(x / 16);
            p[1] = std::uint8_t(y / 16);
            p[2] = std::uint8_t((x ^ y) & 0xff);
        }
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int failed = tjCompress2(handle, rgb.data(), side, 0, side, TJPF_RGB, &out, &size, TJSAMP_420, 90, flags);
    Bytes file(out, out + (failed ? 0 : size));
    tjFree(out);
    tjDestroy(handle);
    return file;
}

Bytes largeGif()
{
    constexpr int Side = 5792;
    test::GifFrame frame{.left = 0, .top = 0, .width = Side, .height = Side};
    frame.indexes.assign(std::size_t(Side) * Side, 0);
    for (std::size_t i = 0; i < frame.indexes.size(); i += 97)
        frame.indexes[i] = 1;
    return test::gifOf(Side, Side, {{20, 40, 60}, {200, 180, 20}}, {frame});
}

Bytes bmpOfSize(int width, int height)
{
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = std::uint8_t(i % 4 == 3 ? 255 : i / 4 % 251);
    return test::bmpOf(width, height, rgba, test::BmpKind::Rgb24);
}

class PeakMemory : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = std::make_unique<test::TempDir>();
        const pid_t pid = ::fork();
        if (pid == 0) {
            const auto put = [](const std::string& name, const Bytes& bytes) {
                test::writeFile(folder_->file(name), bytes);
            };
            put("helix.TD4", longHelixDesign());
            put("flat.png", largeFlatPng());
            put("photo.jpg", largeJpeg(4000, 0));
            put("progressive.jpg", largeJpeg(1448, TJFLAG_PROGRESSIVE));
            put("larger-progressive.jpg", largeJpeg(4000, TJFLAG_PROGRESSIVE));
            put("screen.gif", largeGif());
            put("largest.bmp", bmpOfSize(2048, 1024));
            // A track wound round the same few tiles at one height: every
            // piece is in the way of a thousand others.
            std::string circle = "ridewright-track 1\nendStation bits 8\n";
            for (int i = 0; i < 999 * 4; ++i)
                circle += "rightQuarterTurn3Tiles\n";
            put("circle.txt", Bytes(circle.begin(), circle.end()));
            put("larger.bmp", bmpOfSize(2049, 1024));
            // Leaves the folder to the parent.
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    static void TearDownTestSuite() { folder_.reset(); }

    static std::string path(const std::string& name) { return folder_->file(name); }
    static inline std::unique_ptr<test::TempDir> folder_;
};

TEST_F(PeakMemory, TheLongestDesignIsDrawnInLittleMemory)
{
    ASSERT_LT(test::readFile(path("helix.TD4")).size(), 70'000u);
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        // Drawn as far as it goes, which is not back to its start.
        {{RIDEWRIGHT_CLI, "render", "--size", "4096x4096", "-f", "helix.TD4", "-o", "helix.png"}, 1},
        // Before make-preview gives the design a preview to show instead.
        {{RIDEWRIGHT_THUMBNAILER, "-s", "1024", "helix.TD4", "thumbnail.png"}, 0},
        {{RIDEWRIGHT_CLI, "make-preview", "-f", "helix.TD4"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const MeasuredRun run = runMeasured(c.args, folder_->path().string());
        EXPECT_EQ(run.status, c.status);
        EXPECT_GT(run.peakKilobytes, 0);
        EXPECT_LT(run.peakKilobytes, MostKilobytes);
    }
    EXPECT_GT(test::readFile(path("helix.png")).size(), 0u);
    EXPECT_GT(test::readFile(path("thumbnail.png")).size(), 0u);
}

TEST_F(PeakMemory, ATrackInItsOwnWayEverywhereIsToldInLittleMemory)
{
    const std::vector<std::vector<std::string>> runs = {
        {RIDEWRIGHT_CLI, "new", "-q", "-f", "--ride-type", "Wooden Roller Coaster", "circle.txt", "-o", "circle.TD4"},
        {RIDEWRIGHT_CLI, "pieces", "--json", "circle.TD4"},
        {RIDEWRIGHT_CLI, "next", "circle.TD4"},
        {RIDEWRIGHT_CLI, "track", "circle.TD4", "--apply", "circle.txt", "-f", "-q", "-o", "again.TD4"},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args[1]);
        const MeasuredRun run = runMeasured(args, folder_->path().string());
        EXPECT_EQ(run.status, 0);
        EXPECT_GT(run.peakKilobytes, 0);
        EXPECT_LT(run.peakKilobytes, MostKilobytes);
    }
}

TEST_F(PeakMemory, TheLargestPicturesAreImportedInLittleMemory)
{
    ASSERT_LT(test::readFile(path("flat.png")).size(), 40'000u);
    struct Case {
        const char* picture;
        int status;
    };
    const Case cases[] = {
        {"flat.png", 0}, {"photo.jpg", 0}, {"screen.gif", 0}, {"largest.bmp", 0},
        // A BMP is held whole: one pixel more than that is refused. So are
        // a progressive JPEG's coefficients, whatever it is scaled to.
        {"larger.bmp", 1}, {"progressive.jpg", 0}, {"larger-progressive.jpg", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const MeasuredRun run = runMeasured({RIDEWRIGHT_CLI, "import-preview", "-f", c.picture, "-o", "out.TP4"},
                                    folder_->path().string());
        EXPECT_EQ(run.status, c.status);
        EXPECT_GT(run.peakKilobytes, 0);
        EXPECT_LT(run.peakKilobytes, MostKilobytes);
    }
}

} // namespace
} // namespace rw
