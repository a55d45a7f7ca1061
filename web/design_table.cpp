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

// Each open gets a folder of its own, so names from two opens never meet.
void workIn(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
}

// A folder's files given back to the browser once the page no longer needs
// them: the module's memory file system never frees what it holds.
void removeFolder(const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// A name that exists, with nothing in it: the scan and the save ask only
// whether a preview is beside a design, and reading every preview's bytes
// to say so would cost what the table saves by not holding them.
void markFile(const std::string& path)
{
    const std::filesystem::path target(path);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path());
    std::ofstream touch(target, std::ios::binary | std::ios::app);
}

// What a save wrote into a folder: its files with something in them (the
// names markFile left stay empty), by path relative to the folder.
val writtenFiles(const std::string& folder)
{
    val list = val::array();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.file_size() == 0)
            continue;
        val item = val::object();
        item.set("path", entry.path().lexically_relative(folder).generic_string());
        item.set("bytes", bytesOf(readFileCapped(entry.path().string(), MaxInputFileSize)));
        list.call<void>("push", item);
    }
    return list;
}

// Where the preview of a design may be, in the order they are tried; the
// page looks for them in the folder the player opened.
val previewCandidates(const std::string& designPath)
{
    val list = val::array();
    for (const std::string& name : companionPreviewCandidates(designPath))
        list.call<void>("push", name);
    return list;
}

val designCandidates(const std::string& previewPath)
{
    val list = val::array();
    for (const std::string& name : companionDesignCandidates(previewPath))
        list.call<void>("push", name);
    return list;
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
    row.set("hasTrack", !walk.pieces.empty());
    return row;
}

// A design's plan, small, for its row in the table: drawn when the row comes
// into view rather than held for every row. Null for a file that is no
// design.
val thumbnail(const val& bytes)
{
    const std::vector<std::uint8_t> file = bytesFrom(bytes);
    const DesignFileCheck check = checkDesignFile(file);
    if (check.kind != DesignFileKind::Design)
        return val::null();
    const RgbPicture plan = drawPlan(walkTrack(DesignView(check.design)), ThumbnailWidth, ThumbnailHeight);
    val out = val::object();
    out.set("width", plan.width);
    out.set("height", plan.height);
    out.set("rgb", bytesOf(plan.rgb));
    return out;
}

bool namesDesign(const std::string& path) { return isDesignFileName(path); }
bool namesPreview(const std::string& path) { return isPreviewFileName(path); }

} // namespace

EMSCRIPTEN_BINDINGS(ridewright_files)
{
    emscripten::function("keepFile", &keepFile);
    emscripten::function("workIn", &workIn);
    emscripten::function("removeFolder", &removeFolder);
    emscripten::function("markFile", &markFile);
    emscripten::function("writtenFiles", &writtenFiles);
    emscripten::function("previewCandidates", &previewCandidates);
    emscripten::function("designCandidates", &designCandidates);
    emscripten::function("scanFile", &scanFile);
    emscripten::function("thumbnail", &thumbnail);
    emscripten::function("namesDesign", &namesDesign);
    emscripten::function("namesPreview", &namesPreview);
    emscripten::constant("maxFileSize", double(MaxInputFileSize));
}

} // namespace rw::web
