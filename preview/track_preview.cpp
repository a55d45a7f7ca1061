/*
 * Holds a preview as file bytes alone: loading normalises them through savePreviewImage, showing
 * decodes them afresh, and mirroring rewrites them.
 */
#include "preview/track_preview.h"

#include "platform/memory_stream.h"
#include "preview/preview_image.h"
#include "preview/preview_mirror.h"

namespace rw {

TrackPreview TrackPreview::fromFile(std::span<const std::uint8_t> file)
{
    TrackPreview preview;
    preview.file_ = savePreviewImage(file);
    return preview;
}

IndexedPicture TrackPreview::picture() const
{
    IndexedPicture picture;
    loadPreviewImage(file_, picture);
    return picture;
}

void TrackPreview::mirror()
{
    // The buffer is lent to the stream, so file_ must be refilled from it before returning.
    MemoryStream rows(std::move(file_));
    IndexedPicture none; // the picture is derived, so only the rows turn
    mirrorPreview(none, rows);
    file_ = std::move(rows.buffer());
}

} // namespace rw
