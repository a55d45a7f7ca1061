// Arbitrary decoded designs through what reads a design without changing it:
// the statistics report and its typed fields, the walk of the track, its
// plan picture and its picture in 3D, the edition judgement and the reasons no ride type takes a
// track. Every info, scan, plan and thumbnail runs these on files from
// anywhere, so they must stay inside the design and say something sound.
// The mirror image is held piece by piece to the geometry's pairs, and the
// picture in 3D to the design's colours, each part in its own.
//
// Input layout, every byte optional (missing ones read as 0):
//   size       two bytes: the plan picture's width and height, 1 to 256 each
//   design     the rest, a decoded design as opening keeps it

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_view.h"
#include "fuzz/mirror_check.h"
#include "fuzz/property_check.h"
#include "design/track_design.h"
#include "plan/plan_picture.h"
#include "plan/track_colours.h"
#include "plan/track_render.h"
#include "platform/memory_stream.h"
#include "preview/colour_ramps.h"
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
    // Every piece, whatever the rest of the design says, becomes the
    // geometry's own mirror of it.
    for (auto it = design.elements().begin(); it != design.elements().end(); ++it)
        rw_fuzz::requireGeometryMirror((*it).code, mirrored.bytes()[it.offset()]);
    const rw::TrackWalk other = rw::walkTrack(rw::DesignView(mirrored));
    RW_REQUIRE(other.closed == walk.closed);
    RW_REQUIRE(other.pieceCount() == walk.pieceCount());
    RW_REQUIRE(other.width() == walk.width() && other.length() == walk.length());
    RW_REQUIRE(other.minHeight == walk.minHeight && other.maxHeight == walk.maxHeight);
}

// The design's colours, each where its part is drawn and nowhere else. The
// track is cut to its first piece and drawn large, so that nothing hides
// the piece's own spine and rails: then the spine's shades and the rails'
// both show, and every pixel is a shade of the part drawn there (the
// spine's three darker ones, the rails' four lighter, the supports' one)
// or of the backdrop, the ground or a platform. The colour bytes are set
// here, three distinct codes, at the places each layout keeps them.
void checkTrackColours(rw::DesignView design, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(design.bytes().begin(), design.bytes().end());
    auto first = design.elements().begin();
    if (design.holdsMaze() || first == design.elements().end())
        return;
    const std::size_t second = first.offset() + 2;
    if (second < bytes.size())
        bytes[second] = rw::TrackEndMarker;
    const rw::TrackColours colours{std::uint8_t(seed & 31), std::uint8_t((seed + 1 + (seed >> 5)) & 31),
                                   std::uint8_t((seed + 10 + 3 * (seed >> 5)) & 31)};
    const std::size_t at[3] = {design.isExpansionLayout() ? 0x38u : 0x20u, design.isExpansionLayout() ? 0x3Cu : 0x21u,
                               design.isExpansionLayout() ? 0x40u : 0x22u};
    const std::uint8_t codes[3] = {colours.spine, colours.rails, colours.supports};
    for (int i = 0; i < 3; ++i)
        if (at[i] < bytes.size())
            bytes[at[i]] = std::uint8_t((bytes[at[i]] & 0xE0) | codes[i]);
    const rw::DesignView one(bytes);
    if (one.bytes().size() <= at[2])
        return; // no room for colours, and so none for a track either

    // Each part in its ramp of the palette the design's colours give, and
    // the scenery (backdrop, ground, platforms, water, the train, the chain)
    // in its own.
    const rw::TrackPalette palette = rw::trackPaletteOf(one);
    auto shades = [](const rw::ColourRamp& ramp) {
        std::set<std::uint8_t> set;
        for (const std::uint8_t i : ramp)
            set.insert(rw::canonicalPaletteIndex(i));
        return set;
    };
    const rw::SchemeRamps& scheme = palette.schemes[0];
    const std::set<std::uint8_t> spine = shades(scheme.spine), rails = shades(scheme.rails),
                                 supports = shades(scheme.supports);
    std::set<std::uint8_t> sceneryShades = {palette.background, palette.ground};
    for (const rw::ColourRamp* ramp : {&palette.platform, &palette.water, &palette.carBody, &palette.carTrim, &scheme.chain})
        for (const std::uint8_t i : shades(*ramp))
            sceneryShades.insert(i);
    const std::set<std::uint8_t>& scenery = sceneryShades;
    // The palette is the design's: its parts' ramps are those of the codes
    // written above, or (on a ground too like them) ramps that stand out.
    RW_REQUIRE(scheme.spine != scheme.rails || colours.spine == colours.rails);
    const int view = seed & 3;
    const rw::IndexedPicture picture = rw::renderTrack(one, 400, 320, view);
    std::set<std::uint8_t> seen;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const std::uint8_t pixel = picture.pixel(x, y);
            RW_REQUIRE(spine.count(pixel) || rails.count(pixel) || supports.count(pixel) || scenery.count(pixel));
            seen.insert(pixel);
        }
    if (rw::walkTrack(one).pieceCount() == 0)
        return;
    // Where two parts' shades share an index the picture cannot say which
    // part it shows.
    auto apart = [&](const std::set<std::uint8_t>& part) {
        for (const auto* other : {&spine, &rails, &supports, &scenery})
            if (other != &part)
                for (const std::uint8_t i : part)
                    if (other->count(i))
                        return false;
        return true;
    };
    auto shows = [&](const std::set<std::uint8_t>& part) {
        return std::any_of(part.begin(), part.end(), [&](std::uint8_t i) { return seen.count(i) > 0; });
    };
    if (apart(spine))
        RW_REQUIRE(shows(spine));
    if (apart(rails))
        RW_REQUIRE(shows(rails));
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
    checkTrackColours(design, std::uint8_t(width ^ (height << 3)));
    checkJudgements(design);
    return 0;
}
