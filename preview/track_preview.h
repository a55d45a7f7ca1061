#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/indexed_picture.h"

namespace rw {

// The preview picture of an open design, held once: as the 52,000-byte file
// image a save would write (rows as read, segment headers included, behind a
// fresh offset table). The picture is derived from it whenever it is shown,
// so the two can never disagree.
class TrackPreview {
public:
    TrackPreview() = default;
    // Any bytes load: a short file's missing bytes are completed as the
    // picture loader completes them.
    [[nodiscard]] static TrackPreview fromFile(std::span<const std::uint8_t> file);

    IndexedPicture picture() const;
    // Left for right, both segments' headers rewritten in their usual form.
    void mirror();
    const std::vector<std::uint8_t>& fileImage() const { return file_; }

    bool operator==(const TrackPreview&) const = default;

private:
    std::vector<std::uint8_t> file_;
};

} // namespace rw
