/*
 * Copies a design's element list out and replaces it in place. The replacement is checked for
 * room, measured against the old list, then written in one block.
 */
#include "design/track_elements.h"

#include <algorithm>

#include "design/design_file.h"

namespace rw {

std::size_t elementRoom(DesignView design)
{
    const std::size_t size = design.isExpansionLayout() ? ExpansionDesignSize : OriginalDesignSize;
    // The 1 held back is the end marker's byte; each element takes two.
    return (size - design.trackDataStart() - 1) / 2;
}

std::vector<TrackElement> trackElements(DesignView design)
{
    std::vector<TrackElement> elements;
    for (const TrackElement element : design.elements())
        elements.push_back(element);
    return elements;
}

bool writeTrackElements(MemoryStream& design, std::span<const TrackElement> elements)
{
    const DesignView view(design);
    if (elements.size() > elementRoom(view))
        return false;
    const std::size_t start = view.trackDataStart();
    // The old list's end: behind its end marker, or where the design ends.
    std::size_t oldEnd = start;
    for (auto it = view.elements().begin(); it != view.elements().end(); ++it)
        oldEnd = it.offset() + 2;
    // A list cut off by the design's end has no marker to count.
    if (view.byte(oldEnd) == TrackEndMarker && oldEnd < view.size())
        ++oldEnd;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(elements.size() * 2 + 1);
    for (const TrackElement e : elements) {
        bytes.push_back(e.code);
        bytes.push_back(e.flags);
    }
    bytes.push_back(TrackEndMarker);
    const std::size_t newEnd = start + bytes.size();
    // Only ever lengthens, since an unconditional resize would cut a longer new list. From start
    // 56, three old elements end at 63 and one new at 59, so four zeros follow.
    if (oldEnd > newEnd)
        bytes.resize(oldEnd - start, 0);
    design.setPosition(start);
    design.write(bytes.data(), bytes.size());
    return true;
}

} // namespace rw
