/*
 * Builds the sentences and lines shown after a command out of the session's design, file names and
 * the track walk. The functions read their arguments and return new text, leaving the session as
 * it was. The opened and converted messages share neededGame, so both tell the needed edition in
 * the same words.
 */
#include "session/status_words.h"

#include "platform/path_names.h"
#include "report/statistics_report.h"
#include "rules/game_codes.h"
#include "rules/game_editions.h"
#include "track/track_walk.h"

namespace rw {

namespace {

std::string neededGame(DesignView design) { return std::string(editionNeeds(earliestEdition(design).edition)); }

} // namespace

std::string openedStatus(const DesignSession& session)
{
    return fileNamePart(session.fileName()) + " loaded; " + neededGame(session.design());
}

std::string convertedStatus(const DesignSession& session)
{
    return "Converted to the original game's layout; " + neededGame(session.design());
}

std::string savedStatus(const std::string& path) { return fileNamePart(path) + " saved"; }

std::string savedWithoutPreviewStatus(const std::string& path, const std::string& keptPreview)
{
    return fileNamePart(path) + " saved without its preview picture; " + fileNamePart(keptPreview)
         + " kept as it was";
}

std::string previewImportedStatus(const std::string& picturePath)
{
    return "Preview picture imported from " + fileNamePart(picturePath);
}

// Nothing wraps turn here, so it must already be 0 to 3: 3 gives "View 4 of 4".
std::string trackViewStatus(int turn) { return "View " + std::to_string(turn + 1) + " of 4"; }

std::string circuitStatus(const TrackWalk& walk, DesignView design)
{
    std::string text = circuitSummary(walk, modeRunsTrainBack(design.operatingMode()));
    // Raises an ASCII lower-case letter by arithmetic, free of the locale; a summary that is empty
    // or starts with another character stays as it is.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = char(text[0] - 'a' + 'A');
    return text;
}

std::vector<std::string> statisticsViewLines(const DesignSession& session, std::string_view decimalSeparator)
{
    std::vector<std::string> lines = buildStatisticsReport(session.design(), decimalSeparator);
    const EditionJudgement edition = earliestEdition(session.design());
    lines.push_back("Loads in: " + std::string(editionGame(edition.edition)) + "; " + edition.reason);
    return lines;
}

} // namespace rw
