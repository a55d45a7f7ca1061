/*
 * Checks how the bytes of a preview file become a 254 x 200 picture and how a held stream is saved
 * as a whole file of 52,000 bytes. The layout relied on is a table of 200 two-byte row offsets,
 * then rows of 258 bytes made of two segments, with two header bytes and 127 pixels in each.
 * Sample files are altered or cut in memory, loaded, and compared with pictures drawn pixel by
 * pixel. The last saving test loads its result again, which ties both directions together.
 */
#include <gtest/gtest.h>

#include "preview/preview_image.h"
#include "support/preview_files.h"

namespace rw {
namespace {

using test::Bytes;
using test::rowStart;
using test::samplePixel;

IndexedPicture load(const Bytes& file)
{
    MemoryStream stream(file);
    IndexedPicture picture;
    loadPreviewImage(stream.bytes(), picture);
    return picture;
}

IndexedPicture pictureOf(std::uint8_t (*pixel)(int, int))
{
    IndexedPicture p(254, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 254; ++x)
            p.setPixel(x, y, pixel(x, y));
    return p;
}

IndexedPicture filled(std::uint8_t value)
{
    IndexedPicture p(254, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 254; ++x)
            p.setPixel(x, y, value);
    return p;
}

TEST(LoadPreviewImage, TakesRowsInSequenceWhateverTheTableAndHeadersSay)
{
    const Bytes canonical = test::samplePreviewFile();
    const IndexedPicture expected = pictureOf(samplePixel);
    EXPECT_EQ(load(canonical), expected);

    Bytes odd = canonical;
    // The products wrap to a byte, so the table turns to nonsense: row 0 would start at 0x1F00
    // (7936) instead of 400. A loader that followed the table would read the wrong bytes.
    for (std::size_t i = 0; i < 400; ++i)
        odd[i] = std::uint8_t(i * 31);
    // The canonical headers are 127, 0 and 255, 127. The loader has to step over two bytes at each
    // place without taking a position or a length from them.
    for (int y = 0; y < 200; ++y) {
        odd[rowStart(y) + 0] = 1;
        odd[rowStart(y) + 1] = 200;
        odd[rowStart(y) + 129] = 3;
        odd[rowStart(y) + 130] = 4;
    }
    EXPECT_EQ(load(odd), expected);

    // Bytes past a whole file are ignored.
    Bytes longer = canonical;
    longer.insert(longer.end(), 500, 0xAB);
    EXPECT_EQ(load(longer), expected);
}

TEST(LoadPreviewImage, SegmentBoundaryPixels)
{
    // Pixels left of column 127 lie at row offset x + 2, the others at x + 4 because a second
    // header comes between: column 126 is byte 128, column 127 is byte 131.
    Bytes file = test::previewFile([](int, int) -> std::uint8_t { return 0; });
    file[rowStart(5) + 2] = 11;   // (0, 5)
    file[rowStart(5) + 128] = 12; // (126, 5)
    file[rowStart(5) + 131] = 13; // (127, 5)
    file[rowStart(5) + 257] = 14; // (253, 5)
    file[rowStart(199) + 257] = 15;
    const IndexedPicture p = load(file);
    EXPECT_EQ(p.pixel(0, 5), 11);
    EXPECT_EQ(p.pixel(126, 5), 12);
    EXPECT_EQ(p.pixel(127, 5), 13);
    EXPECT_EQ(p.pixel(253, 5), 14);
    EXPECT_EQ(p.pixel(253, 199), 15);
}

TEST(LoadPreviewImage, AShortFileRepeatsTheLastByteRead)
{
    // Row 0 complete, row 1 cut after its first segment's header and three
    // pixels: everything after repeats the last of them.
    Bytes file = test::samplePreviewFile();
    file.resize(rowStart(1) + 5);
    const IndexedPicture p = load(file);
    const std::uint8_t last = file.back();
    for (int x = 0; x < 254; ++x)
        EXPECT_EQ(p.pixel(x, 0), samplePixel(x, 0));
    EXPECT_EQ(p.pixel(2, 1), samplePixel(2, 1));
    // Column 3 is the first pixel without a byte of its own; the repeat runs on through the second
    // segment and all later rows.
    EXPECT_EQ(p.pixel(3, 1), last);
    EXPECT_EQ(p.pixel(253, 1), last);
    EXPECT_EQ(p.pixel(253, 199), last);

    // A file that ends inside a header repeats the header byte.
    file.resize(rowStart(0) + 1);
    // 401 bytes are left, and the last one is the first header byte of row 0, which is 127.
    EXPECT_EQ(load(file), filled(127));

    // Nothing read at all: every pixel is 0, also over an older picture.
    for (const Bytes& nothing : {Bytes{}, Bytes(300, 0x55), Bytes(400, 0x55)}) {
        // The 0x55 bytes fill no more than the 400-byte table, so they do not count as a last byte
        // read and must not show up in the picture.
        MemoryStream stream(nothing);
        IndexedPicture picture = pictureOf(samplePixel);
        loadPreviewImage(stream.bytes(), picture);
        EXPECT_EQ(picture, filled(0));
    }
}

TEST(SavePreviewImage, WritesTheCanonicalTableAndTheRowsAsHeld)
{
    Bytes held = test::samplePreviewFile();
    // Table bytes that no canonical offset has here, so a table copied from the stream instead of
    // worked out anew would fail below.
    for (std::size_t i = 0; i < 400; ++i)
        held[i] = 0xEE;
    held[rowStart(3) + 129] = 0x42; // an odd header is written as it is
    held.insert(held.end(), 100, 0xCD);
    MemoryStream stream(held);
    const Bytes file = savePreviewImage(stream.bytes());

    ASSERT_EQ(file.size(), 52000u);
    EXPECT_EQ(file[0], 0x90);
    EXPECT_EQ(file[1], 0x01);
    // Row 199 starts at 400 + 199 * 258 = 51742, which is 0xCA1E, stored low byte first.
    EXPECT_EQ(file[398], 0x1E);
    EXPECT_EQ(file[399], 0xCA);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(file[2 * std::size_t(i)] | file[2 * std::size_t(i) + 1] << 8, int(rowStart(i))) << i;
    EXPECT_TRUE(std::equal(file.begin() + 400, file.end(), held.begin() + 400));
    EXPECT_EQ(file[rowStart(3) + 129], 0x42);
}

TEST(SavePreviewImage, AShortStreamGivesAWholeFileThatLoadsTheSamePicture)
{
    // The sizes lie on both sides of the table's end at 400, then inside a segment and exactly
    // between two rows.
    for (const std::size_t size : {std::size_t(0), std::size_t(399), std::size_t(400), rowStart(1) + 5, rowStart(150)}) {
        SCOPED_TRACE(size);
        Bytes held = test::samplePreviewFile();
        held.resize(size);
        MemoryStream stream(held);
        const Bytes file = savePreviewImage(stream.bytes());
        ASSERT_EQ(file.size(), 52000u);
        if (size > 400) {
            EXPECT_TRUE(std::equal(held.begin() + 400, held.end(), file.begin() + 400));
            EXPECT_TRUE(std::all_of(file.begin() + std::ptrdiff_t(size), file.end(),
                                    [&](std::uint8_t b) { return b == held.back(); }));
        } else {
            EXPECT_TRUE(std::all_of(file.begin() + 400, file.end(), [](std::uint8_t b) { return b == 0; }));
        }
        // Padding puts the repeated byte into missing headers as well, yet both load alike because
        // the loader ignores header values.
        EXPECT_EQ(load(file), load(held));
    }
}

} // namespace
} // namespace rw
