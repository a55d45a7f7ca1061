// The page's files and its table of many designs. Dropped files are kept in
// the module's memory file system under their own names, so that the session
// opens them as the programs open files on disk; each design's row holds what
// the tool's scan reports of it, read the same way: as stored, before the
// corrections opening makes.

#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <variant>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "design/design_view.h"
#include "platform/companion_preview.h"
#include "platform/file_io.h"
#include "platform/path_names.h"
#include "plan/plan_picture.h"
#include "report/design_statistics.h"
#include "report/statistics_fields.h"
#include "rules/game_editions.h"
#include "rules/ride_names.h"
#include "design/design_file.h"
#include "track/track_walk.h"
#include "web/web_values.h"

namespace rw::web {

using emscripten::val;

namespace {

// Plan thumbnails in the table, at the preview's proportions.
constexpr int ThumbnailWidth = 64;
constexpr int ThumbnailHeight = 50;

// Stores a dropped file at path (relative to the folder the page works in),
// making the folders it needs.
void keepFile(const std::string& path, const val& bytes)
{
    const std::filesystem::path target(path);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path());
    const std::vector<std::uint8_t> content = bytesFrom(bytes);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
}

// Each drop gets a folder of its own, so names from two drops never meet.
void workIn(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
}

val statistic(const DesignStatistics& statistics, std::string_view key)
{
    for (const StatisticsField& field : statisticsFields()) {
        if (field.key != key)
            continue;
        const FieldValue value = field.read(statistics);
        if (!value.present)
            return val::null();
        switch (field.kind) {
        case FieldKind::Whole:
            return val(double(value.whole)); // a number, not a BigInt
        case FieldKind::Decimal:
            return val(value.decimal);
        case FieldKind::Text:
            return val(std::string(value.text));
        case FieldKind::Flag:
            return val(value.whole != 0);
        }
    }
    return val::null();
}

val scanFile(const std::string& path)
{
    val row = val::object();
    row.set("path", path);
    row.set("name", fileNamePart(path));
    std::vector<std::uint8_t> file;
    try {
        file = readFileCapped(path, MaxInputFileSize);
    } catch (const FileError& e) {
        row.set("kind", "unreadable");
        row.set("reason", e.message());
        return row;
    }
    const DesignFileCheck check = checkDesignFile(file);
    row.set("kind", kindName(check.kind));
    if (check.kind != DesignFileKind::Design) {
        row.set("reason", refusalText(check.kind, fileNamePart(path)));
        return row;
    }
    const DesignView stored(check.design);
    row.set("layout", stored.isExpansionLayout() ? "expansion" : "original");
    const EditionJudgement judged = earliestEdition(stored);
    // Sorted by the edition's age; shown in the status line's words.
    row.set("edition", int(judged.edition));
    row.set("editionId", std::string(editionId(judged.edition)));
    row.set("editionNeeds", std::string(editionNeeds(judged.edition)));
    row.set("editionWhy", std::string(editionGame(judged.edition)) + "; " + judged.reason);
    row.set("rideType", rideTypeName(stored.rideType()));
    row.set("vehicle", vehicleName(stored.vehicleType()));
    row.set("mode", opModeName(stored.operatingMode()));
    const DesignStatistics statistics = readStatistics(stored);
    for (const char* key : {"excitement", "intensity", "nausea", "maxSpeedMph", "rideLengthFeet"})
        row.set(key, statistic(statistics, key));
    int elements = 0;
    for ([[maybe_unused]] const TrackElement element : stored.elements())
        ++elements;
    row.set("elements", elements);
    row.set("preview", fileNamePart(findCompanionPreview(path)));
    const TrackWalk walk = walkTrack(stored);
    row.set("closed", walk.closed);
    row.set("tiles", std::to_string(walk.width()) + "x" + std::to_string(walk.length()));
    const RgbPicture plan = drawPlan(walk, ThumbnailWidth, ThumbnailHeight);
    val thumbnail = val::object();
    thumbnail.set("width", plan.width);
    thumbnail.set("height", plan.height);
    thumbnail.set("rgb", bytesOf(plan.rgb));
    row.set("plan", thumbnail);
    return row;
}

bool namesDesign(const std::string& path) { return isDesignFileName(path); }
bool namesPreview(const std::string& path) { return isPreviewFileName(path); }

} // namespace

EMSCRIPTEN_BINDINGS(ridewright_files)
{
    emscripten::function("keepFile", &keepFile);
    emscripten::function("workIn", &workIn);
    emscripten::function("scanFile", &scanFile);
    emscripten::function("namesDesign", &namesDesign);
    emscripten::function("namesPreview", &namesPreview);
    emscripten::constant("maxFileSize", double(MaxInputFileSize));
}

} // namespace rw::web
