#pragma once

// A track's text file (track/track_text.h) read and put into an open design,
// for the commands that take one: track --apply, new and info --track.

#include <optional>
#include <string>

#include "session/design_document.h"

namespace rw::cli {

// The input opened as the tool reports opening; nothing when it was refused
// (and said so).
std::optional<DesignDocument> openTrackDocument(const std::string& input);

// Puts the track of trackPath into doc. A line that is not a piece or does
// not join, or a piece the ride type may not have, is reported on stderr
// (naming the line, or the piece) and gives false. Throws FileError when the
// file cannot be read.
[[nodiscard]] bool applyTrackFile(DesignDocument& doc, const std::string& input, const std::string& trackPath);

// What the tool says of a design whose track it changed: that its statistics
// predate the track, and what the circuit lacks, as notices on path.
void reportEditedTrack(const std::string& path, const DesignDocument& doc);

} // namespace rw::cli
