/*
 * Carries a track from a text file into an open design and tells the user how that went. A design
 * is opened first, applyTrackFile then parses the text and replaces the track in memory, and
 * reportEditedTrack describes the result. Nothing here writes the design; that is left to the
 * caller.
 */
#include "cli/track_input.h"

#include <string_view>
#include <vector>

#include "cli/cli_support.h"
#include "platform/file_io.h"
#include "session/design_record.h"
#include "session/track_editing.h"
#include "track/track_text.h"

namespace rw::cli {

std::optional<DesignDocument> openTrackDocument(const std::string& input)
{
    DesignSession session;
    if (!reportOpening(input, session.openFile(input)))
        return std::nullopt;
    return DesignDocument(std::move(session));
}

bool applyTrackFile(DesignDocument& doc, const std::string& input, const std::string& trackPath)
{
    const std::vector<std::uint8_t> bytes = readFileCapped(trackPath, MaxInputFileSize);
    const TrackTextRead read = readTrackText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!read.ok()) {
        reportError(trackPath, read.problem);
        return false;
    }
    const Reply reply = doc.replaceTrack(read.elements);
    // Boxes of an accepted track go under the design's name, those of a refusal under the text
    // file that caused it.
    for (const ReplyStep& step : reply.steps)
        if (step.kind == ReplyStep::Kind::Box)
            reportError(reply.done ? input : trackPath, step.text);
    return reply.done;
}

void reportEditedTrack(const std::string& path, const DesignDocument& doc)
{
    if (doc.statisticsPredateTrack())
        reportNotice(path, std::string(StatisticsBeforeTrackChange));
    const TrackState state = doc.trackState();
    if (!state.complete())
        reportNotice(path, "the track is not a circuit (" + state.missing + ")");
    // Indexes from 0 are shown from 1, as the pieces command numbers them.
    for (const TrackOverlap& overlap : state.overlaps)
        reportNotice(path, "pieces " + std::to_string(overlap.first + 1) + " and " + std::to_string(overlap.second + 1)
                               + " overlap on one tile");
}

} // namespace rw::cli
