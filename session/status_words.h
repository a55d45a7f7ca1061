#pragma once

// What a front tells the player after the session's commands: the status
// line's sentences and the statistics view's lines, worded once so that the
// window and the browser page say the same.

#include <string>
#include <string_view>
#include <vector>

#include "session/design_session.h"

namespace rw {

struct TrackWalk;

// Where a track's picture would be, for a maze; and a front's refusal to
// draw one.
inline constexpr const char* NoTrackToDraw = "A maze has no track to draw";

// "loop.TD4 loaded; needs the first expansion pack"
std::string openedStatus(const DesignSession& session);

// "Converted to the original game's layout; loads in every edition"
std::string convertedStatus(const DesignSession& session);

// "loop.TD4 saved", for a design or an exported picture.
std::string savedStatus(const std::string& path);

// "loop.TD4 saved without its preview picture; loop.TP4 kept as it was",
// when the player would not have the preview beside it replaced.
std::string savedWithoutPreviewStatus(const std::string& path, const std::string& keptPreview);

// "Preview picture imported from photo.png"
std::string previewImportedStatus(const std::string& picturePath);

// "View 2 of 4": which of the game's four views the track is seen from,
// turn counted from 0.
std::string trackViewStatus(int turn);

// "Closed circuit, 5 x 3 tiles, level": the summary of the design's walk,
// as its mode runs the train, as a sentence beside the plan and the track
// view.
std::string circuitStatus(const TrackWalk& walk, DesignView design);

inline constexpr std::string_view PreviewDrawnStatus = "Preview picture drawn from the track";

// The statistics report of the open design and, below it, which game loads
// it and why: "Loads in: GAME; REASON".
std::vector<std::string> statisticsViewLines(const DesignSession& session, std::string_view decimalSeparator);

} // namespace rw
