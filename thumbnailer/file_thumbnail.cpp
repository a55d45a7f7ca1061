#include "thumbnailer/file_thumbnail.h"

#include "platform/path_names.h"
#include "preview/track_preview.h"
#include "session/design_session.h"
#include "thumbnailer/thumbnail.h"

namespace rw::thumb {

namespace {

// Only what opens as a design gets its track drawn: anything else is
// refused as the window refuses it.
IndexedPicture drawnTrack(const ThumbnailFile& file, int size)
{
    DesignSession session;
    const OpenResult opened = session.open(file.name, file.read());
    if (!opened.opened)
        throw NoThumbnail(opened.refusal);
    return trackThumbnail(session.design(), size);
}

IndexedPicture previewPicture(const std::vector<std::uint8_t>& bytes, int size)
{
    return scaleToFit(TrackPreview::fromFile(bytes).picture(), size);
}

} // namespace

IndexedPicture fileThumbnail(const ThumbnailFile& file, int size)
{
    if (isPreviewFileName(file.name))
        return previewPicture(file.read(), size);
    if (!isDesignFileName(file.name))
        throw NoThumbnail(file.name + ": not a .TD4 design or .TP4 preview");
    if (file.previewPath.empty())
        return drawnTrack(file, size);
    std::vector<std::uint8_t> preview;
    // A preview beside the design that cannot be read leaves the design as
    // it would be without one: its track is still a picture.
    try {
        preview = readFileCapped(file.previewPath, MaxInputFileSize);
    } catch (const FileError& e) {
        if (file.previewUnreadable)
            file.previewUnreadable(e);
        return drawnTrack(file, size);
    }
    return previewPicture(preview, size);
}

} // namespace rw::thumb
