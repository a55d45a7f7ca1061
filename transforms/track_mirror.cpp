#include "transforms/track_mirror.h"

#include <optional>

#include "design/track_design.h"
#include "platform/path_names.h"
#include "rules/element_ride_type_matrix.h"
#include "rules/ride_type_table.h"
#include "track/track_geometry.h"

namespace rw {

namespace {

constexpr std::string_view MirrorSuffix = "Mirror";

// The piece as the player reads it: its name, or its code for one without.
std::string pieceWords(std::uint8_t code)
{
    const std::string_view name = pieceName(code);
    return name.empty() ? "piece code " + std::to_string(code) : std::string(name);
}

} // namespace

std::uint8_t mirrorElementCode(std::uint8_t code)
{
    // Taking the geometry's partner keeps a mirrored track the mirror image
    // of the track piece by piece, so a closed circuit stays closed. The end
    // marker has no shape and stays as it is.
    const PieceShape* shape = pieceShape(code);
    return shape ? shape->mirror : code;
}

void mirrorTrackData(MemoryStream& design)
{
    // Only whole pairs are walked: a list that runs to the end of the design
    // without its end marker stops there instead of growing the design.
    std::size_t at = std::size_t(trackDataStart(design));
    while (at + 2 <= design.size()) {
        const std::uint8_t code = readDesignByte(design, at);
        writeDesignByte(design, at, mirrorElementCode(code));
        at += 2;
        if (code == TrackEndMarker)
            break;
    }
    design.setPosition(at);
}

std::string mirrorRefusal(DesignView design)
{
    std::size_t index = 0;
    for (const TrackElement element : design.elements()) {
        const TrackElement image{mirrorElementCode(element.code), element.flags};
        // The ride named is the design's own when the two differ for it,
        // else the first in the list that tells them apart.
        std::optional<std::size_t> differing;
        for (std::size_t p = 0; p < RideTypePositions; ++p) {
            if (rideTypeTakes(p, element) == rideTypeTakes(p, image))
                continue;
            if (!differing || RideTypeRows[p].code == design.rideType())
                differing = p;
        }
        if (differing)
            return "This track cannot be mirrored: piece " + std::to_string(index + 1) + " ("
                 + pieceWords(element.code) + ") would become " + pieceWords(image.code) + ", and "
                 + std::string(RideTypeRows[*differing].name) + " takes only one of the two.";
        ++index;
    }
    return {};
}

MirroredName mirrorFileName(const std::string& name)
{
    const std::string stem = withoutExtension(name);
    const std::size_t fileNameLength = fileNamePart(stem).size();

    // Removing the suffix must leave a file name: "Mirror.TD4" gains a second
    // suffix rather than becoming ".TD4", and loses it again next time.
    MirroredName result;
    result.undone = fileNameLength > MirrorSuffix.size() && stem.ends_with(MirrorSuffix);
    result.name = result.undone ? stem.substr(0, stem.size() - MirrorSuffix.size()) : stem + std::string(MirrorSuffix);
    result.name += fileExtension(name);
    return result;
}

} // namespace rw
