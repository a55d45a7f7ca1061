// The page's files and its table of many designs. Dropped files are kept in
// the module's memory file system under their own names, so that the session
// opens them as the programs open files on disk; each design's row holds
// fields of the design's record (session/design_record.h), the one the
// tool's scan reports, so the two read a design the same way: as stored,
// before the corrections opening makes.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "design/design_file.h"
#include "design/design_view.h"
#include "plan/plan_picture.h"
#include "platform/companion_preview.h"
#include "platform/file_io.h"
#include "platform/path_names.h"
#include "report/statistics_fields.h"
#include "rules/game_editions.h"
#include "session/design_record.h"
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

// The table's columns that are fields of the record, under the page's own
// keys: a code shows as its name.
struct RecordColumn {
    const char* key;
    std::string_view field;
};
constexpr RecordColumn RecordColumns[] = {
    {"layout", "layout"},
    {"editionId", "edition"},
    {"rideType", "rideType.name"},
    {"vehicle", "vehicle.name"},
    {"mode", "mode.name"},
    {"maxSpeedMph", "maxSpeedMph"},
    {"rideLengthFeet", "rideLengthFeet"},
    {"excitement", "excitement"},
    {"intensity", "intensity"},
    {"nausea", "nausea"},
    {"elements", "elements"},
    {"closed", "closed"},
};

const RecordField& recordField(std::string_view key)
{
    const RecordField* field = designRecordField(key);
    if (!field)
        throw std::logic_error("the design record has no field " + std::string(key));
    return *field;
}

using Column = std::pair<const char*, const RecordField*>;

// Looked up once: every row has the same columns.
const std::vector<Column>& recordColumns()
{
    static const std::vector<Column> columns = [] {
        std::vector<Column> found;
        for (const RecordColumn& column : RecordColumns)
            found.emplace_back(column.key, &recordField(column.field));
        return found;
    }();
    return columns;
}

val cell(const RecordField& field, const DesignRecord& record)
{
    const FieldValue value = recordValue(field, record);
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
    return val::null();
}

// The edition's place among the record's editions, oldest first, so that
// the column sorts by age rather than by name.
int editionRank(const DesignRecord& record)
{
    static const RecordField& edition = recordField("edition");
    const std::string_view id = recordValue(edition, record).text;
    return int(std::find(edition.ranks.begin(), edition.ranks.end(), id) - edition.ranks.begin());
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
    // The walk is the thumbnail's too.
    const TrackWalk walk = walkTrack(stored);
    const DesignRecord record = readDesignRecord(stored, walk);
    for (const auto& [key, field] : recordColumns())
        row.set(key, cell(*field, record));
    row.set("edition", editionRank(record));
    // Shown in the status line's words.
    row.set("editionNeeds", std::string(editionNeeds(record.edition.edition)));
    row.set("editionWhy", std::string(editionGame(record.edition.edition)) + "; " + record.edition.reason);
    row.set("tiles", std::to_string(record.width) + "x" + std::to_string(record.length));
    row.set("preview", fileNamePart(findCompanionPreview(path)));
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
