#include "preview/preview_mirror.h"

#include <algorithm>

#include "preview/preview_image.h"
#include "preview/preview_row.h"

namespace rw {

namespace {

// The canonical segment headers: 127 pixels from x = 0, then 127 pixels from
// x = 127 with bit 7 of the count marking the row's last segment.
constexpr std::uint8_t FirstCount = 127;
constexpr std::uint8_t FirstPosition = 0;
constexpr std::uint8_t LastCount = 127 | 0x80;
constexpr std::uint8_t SecondPosition = 127;

void mirrorPicture(IndexedPicture& picture)
{
    // A picture that was never loaded has nothing to turn and stays empty.
    if (picture.isEmpty())
        return;
    const IndexedPicture scratch = picture;
    const int last = picture.width() - 1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x <= last; ++x)
            picture.setPixel(x, y, scratch.pixel(last - x, y));
}

PreviewRow mirrorRow(const PreviewRow& old)
{
    // The 254 pixel bytes are reversed across both segments; the headers are
    // rewritten rather than kept, so odd headers come out canonical.
    PreviewRow row;
    row[0] = FirstCount;
    row[1] = FirstPosition;
    row[PreviewSecondPixels - 2] = LastCount;
    row[PreviewSecondPixels - 1] = SecondPosition;
    for (std::size_t k = 0; k < PreviewSegmentPixels; ++k) {
        row[PreviewFirstPixels + k] = old[PreviewRowSize - 1 - k];
        row[PreviewSecondPixels + k] = old[PreviewFirstPixels + PreviewSegmentPixels - 1 - k];
    }
    return row;
}

void mirrorRows(MemoryStream& preview)
{
    // Read from a copy: rows of a short stream are completed from the bytes
    // read before them, and those must be the old ones. Writing the rows
    // lengthens a short stream to a whole file.
    const std::vector<std::uint8_t> copy(preview.bytes().begin(), preview.bytes().end());
    preview.setPosition(PreviewRowTableSize);
    PreviewRowReader rows(copy);
    for (int y = 0; y < PreviewHeight; ++y) {
        const PreviewRow row = mirrorRow(rows.next());
        preview.write(row.data(), row.size());
    }
}

} // namespace

void mirrorPreview(IndexedPicture& picture, MemoryStream& preview)
{
    mirrorPicture(picture);
    mirrorRows(preview);
}

} // namespace rw
