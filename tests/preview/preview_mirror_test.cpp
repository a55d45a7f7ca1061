#include <gtest/gtest.h>

#include "preview/preview_image.h"
#include "preview/preview_mirror.h"
#include "support/preview_files.h"

namespace rw {
namespace {

using test::Bytes;
using test::rowStart;
using test::samplePixel;

Bytes contents(const MemoryStream& s) { return Bytes(s.bytes().begin(), s.bytes().end()); }

IndexedPicture load(const Bytes& file)
{
    MemoryStream stream(file);
    IndexedPicture picture;
    loadPreviewImage(stream.bytes(), picture);
    return picture;
}

TEST(MirrorPreview, ReversesEachRowsPixelsAndWritesCanonicalHeaders)
{
    Bytes file = test::previewFile([](int x, int) { return std::uint8_t(x); });
    for (int y = 0; y < 200; ++y) {
        file[rowStart(y) + 0] = 9;
        file[rowStart(y) + 1] = 8;
        file[rowStart(y) + 129] = 7;
        file[rowStart(y) + 130] = 6;
    }
    for (std::size_t i = 0; i < 400; ++i)
        file[i] = std::uint8_t(i);
    file.insert(file.end(), 77, 0xEE);
    MemoryStream stream(file);
    IndexedPicture picture = load(file);

    mirrorPreview(picture, stream);

    const Bytes after = contents(stream);
    ASSERT_EQ(after.size(), file.size());
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + 400, after.begin())) << "offset table";
    EXPECT_TRUE(std::equal(file.begin() + 52000, file.end(), after.begin() + 52000)) << "bytes past the file";
    for (const int y : {0, 1, 100, 199}) {
        SCOPED_TRACE(y);
        const std::size_t r = rowStart(y);
        EXPECT_EQ(after[r + 0], 127);
        EXPECT_EQ(after[r + 1], 0);
        EXPECT_EQ(after[r + 129], 255);
        EXPECT_EQ(after[r + 130], 127);
        for (int x = 0; x < 254; ++x) {
            const std::size_t at = r + (x < 127 ? 2 + std::size_t(x) : 131 + std::size_t(x - 127));
            ASSERT_EQ(after[at], 253 - x) << "pixel " << x;
            ASSERT_EQ(picture.pixel(x, y), 253 - x) << "pixel " << x;
        }
    }
}

TEST(MirrorPreview, PictureAndBytesAgreeAndTwiceRestoresBoth)
{
    const Bytes file = test::samplePreviewFile();
    MemoryStream stream(file);
    IndexedPicture picture = load(file);

    mirrorPreview(picture, stream);
    EXPECT_EQ(load(contents(stream)), picture);
    for (const int y : {0, 199}) {
        EXPECT_EQ(picture.pixel(0, y), samplePixel(253, y));
        EXPECT_EQ(picture.pixel(253, y), samplePixel(0, y));
        EXPECT_EQ(picture.pixel(126, y), samplePixel(127, y));
    }

    mirrorPreview(picture, stream);
    EXPECT_EQ(picture, load(file));
    EXPECT_EQ(contents(stream), file);
}

TEST(MirrorPreview, AnEmptyPictureStaysEmptyWhileTheBytesAreMirrored)
{
    IndexedPicture picture;
    MemoryStream stream(test::samplePreviewFile());
    mirrorPreview(picture, stream);
    EXPECT_TRUE(picture.isEmpty());
    const IndexedPicture fromBytes = load(contents(stream));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 254; ++x)
            ASSERT_EQ(fromBytes.pixel(x, y), samplePixel(253 - x, y)) << x << ", " << y;
}

TEST(MirrorPreview, AShortStreamIsCompletedWithTheLastByteReadAndLengthened)
{
    // Cut inside row 2's second segment: the missing pixels of row 2 and all
    // later rows repeat the last byte that was there.
    Bytes file = test::samplePreviewFile();
    file.resize(rowStart(2) + 140);
    const std::uint8_t last = file.back();
    MemoryStream stream(file);
    IndexedPicture picture = load(file);

    mirrorPreview(picture, stream);
    const Bytes after = contents(stream);
    ASSERT_EQ(after.size(), 52000u);
    EXPECT_EQ(load(after), picture);
    // Row 2 held pixels 0 to 135; mirrored, pixel x shows old pixel 253 - x.
    for (int x = 0; x < 254; ++x) {
        const int old = 253 - x;
        EXPECT_EQ(picture.pixel(x, 2), old <= 135 ? samplePixel(old, 2) : last) << x;
    }
    for (int x = 0; x < 254; ++x)
        EXPECT_EQ(picture.pixel(x, 199), last) << x;

    // An empty stream, as before any preview was loaded: nothing can be read,
    // so the rows come out as pixel bytes 0 behind canonical headers.
    MemoryStream empty;
    IndexedPicture none;
    mirrorPreview(none, empty);
    EXPECT_TRUE(none.isEmpty());
    ASSERT_EQ(empty.size(), 52000u);
    const Bytes blank = test::previewFile([](int, int) -> std::uint8_t { return 0; });
    EXPECT_TRUE(std::equal(blank.begin() + 400, blank.end(), empty.bytes().begin() + 400));
    EXPECT_TRUE(std::all_of(empty.bytes().begin(), empty.bytes().begin() + 400, [](std::uint8_t b) { return b == 0; }));
}

} // namespace
} // namespace rw
