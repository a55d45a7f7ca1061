// Arbitrary decoded designs through what reads a design without changing it:
// the statistics report and its typed fields, the walk of the track, its
// plan picture and its picture in 3D, the edition judgement and the reasons no ride type takes a
// track. Every info, scan, plan and thumbnail runs these on files from
// anywhere, so they must stay inside the design and say something sound.
//
// Input layout, every byte optional (missing ones read as 0):
//   size       two bytes: the plan picture's width and height, 1 to 256 each
//   design     the rest, a decoded design as opening keeps it

#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_view.h"
#include "fuzz/property_check.h"
#include "plan/plan_picture.h"
#include "plan/track_render.h"
#include "platform/memory_stream.h"
#include "preview/preview_import.h"
#include "report/design_statistics.h"
#include "report/statistics_fields.h"
#include "report/statistics_report.h"
#include "rules/blocking_pieces.h"
#include "rules/choice_lists.h"
#include "rules/game_codes.h"
#include "rules/game_editions.h"
#include "rules/ride_type_choices.h"
#include "track/track_walk.h"
#include "transforms/track_mirror.h"

namespace {

constexpr std::size_t ReportLines = 20;

void checkReport(rw::DesignView design)
{
    const rw::DesignStatistics statistics = rw::readStatistics(design);
    const std::vector<std::string> lines = rw::statisticsReportLines(statistics, ",");
    RW_REQUIRE(lines.size() == ReportLines);
    for (const std::string& line : lines)
        RW_REQUIRE(!line.empty() && line.find('\0') == std::string::npos && line.find('\n') == std::string::npos);
    std::set<std::string_view> keys;
    for (const rw::StatisticsField& field : rw::statisticsFields()) {
        RW_REQUIRE(keys.insert(field.key).second);
        const rw::FieldValue value = field.read(statistics);
        RW_REQUIRE(field.kind != rw::FieldKind::Text || !value.present || !value.text.empty());
    }
}

void checkPlan(rw::DesignView design, int width, int height)
{
    const rw::TrackWalk walk = rw::walkTrack(design);
    RW_REQUIRE(walk.closed == walk.problem.empty());
    RW_REQUIRE(walk.pieceCount() <= std::size_t(std::distance(design.elements().begin(), design.elements().end())));
    for (const rw::PlanTile& tile : walk.tiles) {
        RW_REQUIRE(tile.x >= walk.minX && tile.x <= walk.maxX && tile.y >= walk.minY && tile.y <= walk.maxY);
        RW_REQUIRE(tile.z >= walk.minHeight && tile.z <= walk.maxHeight);
    }
    // The measure the records use, which lays whole boxes, finds the same.
    const rw::TrackExtent extent = rw::measureTrack(design);
    RW_REQUIRE(extent.closed == walk.closed && extent.problem == walk.problem);
    RW_REQUIRE(extent.pieceCount == walk.pieceCount());
    RW_REQUIRE(extent.width == walk.width() && extent.length == walk.length());
    RW_REQUIRE(extent.minHeight == walk.minHeight && extent.maxHeight == walk.maxHeight);
    // The track in 3D from each side: the size asked for, and only colours
    // a preview picture can hold, so that any design can be given one.
    for (int view = 0; view < 4; ++view) {
        const rw::IndexedPicture track = rw::renderTrack(design, width, height, view);
        RW_REQUIRE(track.width() == width && track.height() == height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                RW_REQUIRE(rw::canonicalPaletteIndex(track.pixel(x, y)) == track.pixel(x, y));
    }

    const rw::RgbPicture plan = rw::drawPlan(walk, width, height);
    RW_REQUIRE(plan.width == width && plan.height == height);
    RW_REQUIRE(plan.rgb.size() == std::size_t(width) * std::size_t(height) * 3);
    // A shuttle's track is one the walk laid whole; a closed circuit is
    // one whatever the mode.
    for (const bool runsBack : {false, true}) {
        RW_REQUIRE(!rw::circuitSummary(walk, runsBack).empty());
        RW_REQUIRE(!rw::isShuttleTrack(walk, runsBack) || (runsBack && walk.reachedEnd && !walk.closed));
    }
    RW_REQUIRE(!walk.closed || rw::circuitSummary(walk, true) == rw::circuitSummary(walk, false));

    // The mirror image of a track covers as many tiles across and along, at
    // the same heights, and closes exactly when the track does: every piece
    // turns into its geometric mirror.
    rw::MemoryStream mirrored{std::vector<std::uint8_t>(design.bytes().begin(), design.bytes().end())};
    rw::mirrorTrackData(mirrored);
    const rw::TrackWalk other = rw::walkTrack(rw::DesignView(mirrored));
    RW_REQUIRE(other.closed == walk.closed);
    RW_REQUIRE(other.pieceCount() == walk.pieceCount());
    RW_REQUIRE(other.width() == walk.width() && other.length() == walk.length());
    RW_REQUIRE(other.minHeight == walk.minHeight && other.maxHeight == walk.maxHeight);
}

void checkJudgements(rw::DesignView design)
{
    const rw::EditionJudgement judged = rw::earliestEdition(design);
    RW_REQUIRE(!judged.reason.empty());
    RW_REQUIRE(!design.isExpansionLayout() || judged.edition != rw::GameEdition::Original);

    if (design.rideType() == rw::ride::HedgeMaze)
        return;
    // Whenever no ride type takes the track there is a reason to give, and
    // never otherwise; the pieces it names are pieces of the track.
    rw::RideTypeChoiceList choices;
    rw::buildRideTypeChoices(design, choices);
    const bool flatGround = choices[0] == rw::NoChoice;
    const rw::BlockingPieces blocking = rw::findBlockingPieces(design);
    RW_REQUIRE(flatGround == (blocking.cause != rw::BlockingPieces::Cause::None));
    RW_REQUIRE(blocking.places.size() == blocking.codes.size());
    std::vector<rw::TrackElement> elements(design.elements().begin(), design.elements().end());
    for (std::size_t i = 0; i < blocking.places.size(); ++i) {
        RW_REQUIRE(blocking.places[i] < elements.size());
        RW_REQUIRE(elements[blocking.places[i]].code == blocking.codes[i]);
        RW_REQUIRE(i == 0 || blocking.places[i] > blocking.places[i - 1]);
    }
    RW_REQUIRE(rw::blockingLines(blocking).size() == (flatGround ? 1u : 0u));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    const int width = 1 + (input.size() > 0 ? input[0] : 0);
    const int height = 1 + (input.size() > 1 ? input[1] : 0);
    const rw::DesignView design(input.subspan(std::min<std::size_t>(2, input.size())));
    checkReport(design);
    checkPlan(design, width, height);
    checkJudgements(design);
    return 0;
}
