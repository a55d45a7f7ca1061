#include "preview/preview_image.h"

#include "preview/preview_row.h"

namespace rw {

static_assert(PreviewRowTableSize + PreviewRowSize * PreviewHeight == PreviewFileSize);
static_assert(2 * PreviewSegmentPixels == PreviewWidth);

void loadPreviewImage(std::span<const std::uint8_t> preview, IndexedPicture& picture)
{
    picture.setSize(PreviewWidth, PreviewHeight);
    PreviewRowReader rows(preview);
    for (int y = 0; y < PreviewHeight; ++y) {
        // The segment headers are skipped, whatever they say.
        const PreviewRow row = rows.next();
        for (std::size_t k = 0; k < PreviewSegmentPixels; ++k) {
            picture.setPixel(int(k), y, row[PreviewFirstPixels + k]);
            picture.setPixel(int(PreviewSegmentPixels + k), y, row[PreviewSecondPixels + k]);
        }
    }
}

std::vector<std::uint8_t> savePreviewImage(std::span<const std::uint8_t> preview)
{
    std::vector<std::uint8_t> file;
    file.reserve(PreviewFileSize);
    for (std::size_t i = 0; i < std::size_t(PreviewHeight); ++i) {
        const std::size_t rowOffset = PreviewRowTableSize + PreviewRowSize * i;
        file.push_back(std::uint8_t(rowOffset));
        file.push_back(std::uint8_t(rowOffset >> 8));
    }
    // The rows go out as they are held, headers included; the table above
    // replaces whatever table the stream came with.
    PreviewRowReader rows(preview);
    for (int y = 0; y < PreviewHeight; ++y) {
        const PreviewRow row = rows.next();
        file.insert(file.end(), row.begin(), row.end());
    }
    return file;
}

} // namespace rw
