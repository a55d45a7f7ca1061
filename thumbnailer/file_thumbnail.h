#pragma once

// Which picture a file's thumbnail is, the same for every file manager that
// asks: a .TP4 preview is its own picture; a .TD4 design has none of its own,
// so it shows the .TP4 preview beside it, and one without (most travel
// alone) shows its track as the game draws it.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "platform/indexed_picture.h"

namespace rw::thumb {

// The file gets no thumbnail, and the file manager shows its usual icon:
// what() says why, for a front that reports it.
class NoThumbnail : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ThumbnailFile {
    // The file's path, or only its name where the folder is not known; its
    // extension says whether it is a design or a preview.
    std::string name;
    // The file's own bytes, asked for only when they are drawn (a design
    // with a readable preview beside it never is). May throw FileError.
    std::function<std::vector<std::uint8_t>()> read;
    // For a design, the preview found beside it; empty for none.
    std::string previewPath;
    // Told when the preview beside a design cannot be read, before the
    // track is drawn in its place.
    std::function<void(const FileError&)> previewUnreadable;
};

// The thumbnail of file, its larger side size pixels (see scaleToFit).
// Throws NoThumbnail for a name that is neither a design nor a preview and
// for a design that does not open; FileError from file.read.
IndexedPicture fileThumbnail(const ThumbnailFile& file, int size);

} // namespace rw::thumb
