// Any bytes as a .TP4 preview. Loading always gives a whole 52,000-byte file
// image whose rows are the file's own (a short file completed as the loader
// completes it), and saving and loading that image again changes nothing.
// Mirroring turns the picture left for right; twice gives the picture back,
// and the image too once its segment headers are in their usual form.
//
// Input: a first byte, then the file. With bit 0 of the first byte set, the
// file is the rest of the input as it is. Otherwise the next two bytes give
// the file's length (little-endian) and the rest is repeated to fill it:
// the loader's code hardly branches on the bytes it reads, so the fuzzer
// gets no hint to grow its inputs, and this way a few bytes already make a
// whole file of uneven rows.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/property_check.h"
#include "platform/indexed_picture.h"
#include "preview/preview_image.h"
#include "preview/track_preview.h"

using rw_fuzz::isReflection;

namespace {

// The layout of a .TP4 file: a table of row offsets, then 200 rows of two
// segments, each a two-byte header (count, x) and 127 pixels.
constexpr std::size_t TableSize = 400;
constexpr std::size_t RowSize = 258;
constexpr std::size_t SegmentPixels = 127;
constexpr std::size_t FirstPixels = 2;
constexpr std::size_t SecondPixels = 131;
// The headers a mirrored row is written with: 127 pixels at x = 0, then 127
// pixels at x = 127 with bit 7 of the count marking the row's last segment.
constexpr std::uint8_t UsualHeaders[][2] = {{127, 0}, {127 | 0x80, 127}};
constexpr std::size_t HeaderAt[] = {0, SecondPixels - 2};

std::size_t rowStart(int y) { return TableSize + RowSize * std::size_t(y); }

bool isHeaderByte(std::size_t offset)
{
    if (offset < TableSize)
        return false;
    const std::size_t inRow = (offset - TableSize) % RowSize;
    return inRow < 2 || (inRow >= SecondPixels - 2 && inRow < SecondPixels);
}

// The table a saved image starts with: every row's offset, little-endian.
void requireFreshTable(std::span<const std::uint8_t> image)
{
    for (int y = 0; y < rw::PreviewHeight; ++y) {
        const std::size_t offset = rowStart(y);
        RW_REQUIRE(image[2 * std::size_t(y)] == std::uint8_t(offset));
        RW_REQUIRE(image[2 * std::size_t(y) + 1] == std::uint8_t(offset >> 8));
    }
}

// The picture is the image's pixel bytes, the headers skipped.
void requirePictureOfImage(const rw::IndexedPicture& picture, std::span<const std::uint8_t> image)
{
    RW_REQUIRE(picture.width() == rw::PreviewWidth && picture.height() == rw::PreviewHeight);
    for (int y = 0; y < rw::PreviewHeight; ++y)
        for (std::size_t k = 0; k < SegmentPixels; ++k) {
            RW_REQUIRE(picture.pixel(int(k), y) == image[rowStart(y) + FirstPixels + k]);
            RW_REQUIRE(picture.pixel(int(SegmentPixels + k), y) == image[rowStart(y) + SecondPixels + k]);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> built;
    if (size > 0 && (data[0] & 1)) {
        built.assign(data + 1, data + size);
    } else if (size > 3) {
        built.resize(std::size_t(data[1]) | std::size_t(data[2]) << 8);
        for (std::size_t i = 0; i < built.size(); ++i)
            built[i] = data[3 + i % (size - 3)];
    }
    const std::span<const std::uint8_t> file(built);
    const rw::TrackPreview loaded = rw::TrackPreview::fromFile(file);
    const std::vector<std::uint8_t>& image = loaded.fileImage();
    RW_REQUIRE(image.size() == rw::PreviewFileSize);
    requireFreshTable(image);

    // The rows are the file's bytes; a byte the file does not hold repeats
    // the last row byte read before it, or is 0 when none was.
    const std::uint8_t filler = file.size() > TableSize ? file.back() : 0;
    for (std::size_t i = TableSize; i < image.size(); ++i)
        RW_REQUIRE(image[i] == (i < file.size() ? file[i] : filler));

    const rw::IndexedPicture picture = loaded.picture();
    requirePictureOfImage(picture, image);

    // The image a save writes loads again as itself.
    const rw::TrackPreview reloaded = rw::TrackPreview::fromFile(image);
    RW_REQUIRE(reloaded.picture() == picture);
    RW_REQUIRE(reloaded.fileImage() == image);

    rw::TrackPreview turned = loaded;
    turned.mirror();
    const std::vector<std::uint8_t> turnedImage = turned.fileImage();
    RW_REQUIRE(turnedImage.size() == rw::PreviewFileSize);
    requireFreshTable(turnedImage);
    const rw::IndexedPicture turnedPicture = turned.picture();
    requirePictureOfImage(turnedPicture, turnedImage);
    RW_REQUIRE(isReflection(turnedPicture, picture));
    for (int y = 0; y < rw::PreviewHeight; ++y)
        for (int segment = 0; segment < 2; ++segment) {
            RW_REQUIRE(turnedImage[rowStart(y) + HeaderAt[segment]] == UsualHeaders[segment][0]);
            RW_REQUIRE(turnedImage[rowStart(y) + HeaderAt[segment] + 1] == UsualHeaders[segment][1]);
        }

    // Twice: the picture comes back, and the image with it but for the
    // headers, which are now the usual ones.
    rw::TrackPreview back = turned;
    back.mirror();
    RW_REQUIRE(back.picture() == picture);
    const std::vector<std::uint8_t>& backImage = back.fileImage();
    RW_REQUIRE(backImage.size() == image.size());
    for (std::size_t i = 0; i < image.size(); ++i)
        RW_REQUIRE(isHeaderByte(i) || backImage[i] == image[i]);

    // From the usual headers on, twice gives back every byte.
    back.mirror();
    RW_REQUIRE(back.fileImage() == turnedImage);
    return 0;
}
