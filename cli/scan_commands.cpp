// scan: one record for each design file found, for taking stock of a
// collection.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <variant>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"
#include "cli/json_writer.h"
#include "design/design_view.h"
#include "plan/track_walk.h"
#include "platform/file_io.h"
#include "platform/native_path.h"
#include "platform/path_names.h"
#include "report/design_statistics.h"
#include "report/statistics_fields.h"
#include "rules/game_editions.h"
#include "rules/ride_names.h"
#include "session/design_file.h"

namespace rw::cli {

namespace {

struct ScanOptions {
    std::vector<std::string> inputs;
    bool csv = false;
    bool json = false;
    std::vector<std::string> where;
    std::string sort;
    bool reverse = false;
};

const char* kindName(DesignFileKind kind)
{
    switch (kind) {
    case DesignFileKind::Design:
        return "design";
    case DesignFileKind::SecondGameDesign:
        return "rct2-design";
    case DesignFileKind::LaterFormat:
    case DesignFileKind::NotADesign:
        break;
    }
    return "not-a-design";
}

const char* checksumName(ChecksumEdition edition)
{
    switch (edition) {
    case ChecksumEdition::Original:
        return "original";
    case ChecksumEdition::SecondExpansion:
        return "second-expansion";
    case ChecksumEdition::Mismatch:
        break;
    case ChecksumEdition::Missing:
        return "missing";
    }
    return "mismatch";
}

struct Named {
    unsigned code = 0;
    std::string name;
};

// What scan learnt of one file. Only path and kind are always known; the
// rest is there for a design that opened.
struct ScanRecord {
    std::string path;
    const char* kind = "unreadable";
    const char* checksum = nullptr;
    std::string reason; // why a file gave no more than it did
    bool opened = false;
    const char* layout = nullptr;
    // The earliest edition of the game that loads the design, and why.
    std::optional<GameEdition> edition;
    std::string editionReason;
    Named rideType, vehicle, mode;
    std::vector<StatisticsField> statistics;
    std::size_t elements = 0;
    std::string preview;
    // Two designs with the same track get the same digest whatever else
    // differs, which is how copies under other names or ride types are found.
    std::string track;
    bool closed = false;
    int width = 0, length = 0;
};

ScanRecord scanOne(const std::string& path, const FolderListing& listing)
{
    ScanRecord r;
    r.path = path;
    std::vector<std::uint8_t> file;
    try {
        file = readFileCapped(path, MaxInputFileSize);
    } catch (const FileError& e) {
        r.reason = e.reason();
        return r;
    }
    // The check is what decides whether the window opens a file, so a scan
    // needs no session of its own: it reports the figures as stored, before
    // anything opening would correct.
    const DesignFileCheck check = checkDesignFile(file);
    r.kind = kindName(check.kind);
    r.checksum = checksumName(check.checksum);
    if (check.kind != DesignFileKind::Design) {
        r.reason = refusalText(check.kind, fileNamePart(path));
        return r;
    }
    r.opened = true;
    const DesignView stored(check.design);
    r.layout = stored.isExpansionLayout() ? "expansion" : "original";
    EditionJudgement judged = earliestEdition(stored);
    r.edition = judged.edition;
    r.editionReason = std::move(judged.reason);
    r.rideType = {stored.rideType(), rideTypeName(stored.rideType())};
    r.vehicle = {stored.vehicleType(), vehicleName(stored.vehicleType())};
    r.mode = {stored.operatingMode(), opModeName(stored.operatingMode())};
    r.statistics = statisticsFields(readStatistics(stored));
    // Names are in rideType, vehicle and mode already.
    std::erase_if(r.statistics,
                  [](const StatisticsField& field) { return std::holds_alternative<std::string>(field.value); });
    for ([[maybe_unused]] const TrackElement element : stored.elements())
        ++r.elements;
    r.preview = listing.companionPreview(path);
    char digest[20];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(trackHash(stored)));
    r.track = digest;
    const TrackWalk walk = walkTrack(stored);
    r.closed = walk.closed;
    r.width = walk.width();
    r.length = walk.length();
    return r;
}

// A record always has every key, null where the file gave nothing, so that
// records can be read as rows.
std::string jsonLine(const ScanRecord& r)
{
    JsonWriter json;
    json.beginObject();
    json.key("path").value(r.path);
    json.key("kind").value(r.kind);
    const auto optional = [&](const char* key, const char* text) {
        json.key(key);
        text ? json.value(text) : json.null();
    };
    optional("layout", r.layout);
    optional("edition", r.edition ? editionId(*r.edition).data() : nullptr);
    optional("editionReason", r.edition ? r.editionReason.c_str() : nullptr);
    optional("checksum", r.checksum);
    for (const auto& [key, named] : {std::pair{"rideType", &r.rideType}, {"vehicle", &r.vehicle}, {"mode", &r.mode}}) {
        json.key(key);
        if (r.opened)
            json.beginObject().key("code").value(named->code).key("name").value(named->name).endObject();
        else
            json.null();
    }
    json.key("statistics");
    if (r.opened) {
        json.beginObject();
        for (const StatisticsField& field : r.statistics)
            std::visit([&](const auto& value) { json.key(field.key).value(value); }, field.value);
        json.endObject();
    } else {
        json.null();
    }
    if (r.opened) {
        json.key("elements").value(r.elements);
        optional("preview", r.preview.empty() ? nullptr : r.preview.c_str());
        json.key("track").value(r.track);
        json.key("closed").value(r.closed);
        json.key("tiles").beginArray().value(r.width).value(r.length).endArray();
    } else {
        for (const char* key : {"elements", "preview", "track", "closed", "tiles"})
            json.key(key).null();
    }
    if (!r.reason.empty())
        json.key("reason").value(r.reason);
    json.endObject();
    return json.take();
}

const char* const Columns[] = {"path", "kind", "layout", "edition", "checksum", "rideType", "elements", "closed",
                               "tiles", "preview", "track"};

// The cells of a table or CSV row, in the order of Columns; empty where the
// JSON record has null.
std::vector<std::string> cells(const ScanRecord& r)
{
    const auto text = [](const char* t) { return std::string(t ? t : ""); };
    if (!r.opened)
        return {r.path, r.kind, "", "", text(r.checksum), "", "", "", "", "", ""};
    return {r.path,
            r.kind,
            r.layout,
            std::string(editionId(*r.edition)),
            r.checksum,
            r.rideType.name,
            std::to_string(r.elements),
            r.closed ? "true" : "false",
            std::to_string(r.width) + "x" + std::to_string(r.length),
            r.preview,
            r.track};
}

std::string csvCell(const std::string& text)
{
    if (text.find_first_of(",\"\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// A field's value for --where and --sort: nothing (the file gave none), a
// number or a text.
using FieldValue = std::variant<std::monostate, double, std::string>;

// The fields --where and --sort know, as the JSON record names them; the
// statistics by their own names.
const char* const Fields[] = {"path", "kind", "layout", "edition", "editionReason", "checksum", "rideType", "vehicle", "mode", "elements",
                              "closed", "preview", "track", "rideTypeCode", "vehicleCode", "modeCode",
                              "colourScheme", "trains", "carsPerTrain", "speedMph", "maxGuests", "laps",
                              "maxSpeedMph", "averageSpeedMph", "rideLengthFeet", "positiveG", "negativeG",
                              "lateralG", "inversions", "drops", "highestDropFeet", "excitement", "intensity",
                              "nausea"};

void checkField(const std::string& name, const char* option)
{
    if (std::find(std::begin(Fields), std::end(Fields), name) != std::end(Fields))
        return;
    std::string known;
    for (const char* field : Fields)
        known += (known.empty() ? "" : ", ") + std::string(field);
    throw CliError(option, "unknown field \"" + name + "\" (fields: " + known + ")");
}

FieldValue fieldOf(const ScanRecord& r, std::string_view name)
{
    const auto text = [](const char* t) { return t ? FieldValue(std::string(t)) : FieldValue(); };
    if (name == "path")
        return r.path;
    if (name == "kind")
        return std::string(r.kind);
    if (name == "checksum")
        return text(r.checksum);
    if (!r.opened)
        return {};
    if (name == "layout")
        return text(r.layout);
    // Editions compare in the order the game's editions came out.
    if (name == "edition")
        return double(*r.edition);
    if (name == "editionReason")
        return r.editionReason;
    if (name == "rideType")
        return r.rideType.name;
    if (name == "vehicle")
        return r.vehicle.name;
    if (name == "mode")
        return r.mode.name;
    if (name == "elements")
        return double(r.elements);
    if (name == "closed")
        return std::string(r.closed ? "true" : "false");
    if (name == "preview")
        return r.preview.empty() ? FieldValue() : FieldValue(r.preview);
    if (name == "track")
        return r.track;
    for (const StatisticsField& field : r.statistics)
        if (field.key == name)
            return std::visit(
                [](const auto& value) -> FieldValue {
                    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
                        return value;
                    else
                        return double(value);
                },
                field.value);
    return {};
}

std::string lowered(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// -1, 0 or 1 as a is below, equal to or above b: numbers by value, texts
// regardless of letter case. Nothing comes after everything.
int compareValues(const FieldValue& a, const FieldValue& b)
{
    if (a.index() != b.index())
        return a.index() == 0 ? 1 : b.index() == 0 ? -1 : a.index() < b.index() ? -1 : 1;
    if (const double* x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        return *x < y ? -1 : *x > y ? 1 : 0;
    }
    if (const std::string* x = std::get_if<std::string>(&a)) {
        const int c = lowered(*x).compare(lowered(std::get<std::string>(b)));
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    return 0;
}

// One --where: FIELD, an operator (= != < > <= >=) and a value, which is a
// number where the field is one.
struct Condition {
    std::string field;
    std::string op;
    std::string value;

    bool holds(const ScanRecord& r) const
    {
        const FieldValue have = fieldOf(r, field);
        if (have.index() == 0)
            return op == "!=";
        FieldValue want = value;
        if (field == "edition") {
            want = double(*editionFromId(value));
        } else if (std::holds_alternative<double>(have)) {
            char* end = nullptr;
            const double number = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0')
                return op == "!=";
            want = number;
        }
        const int c = compareValues(have, want);
        return op == "=" ? c == 0 : op == "!=" ? c != 0 : op == "<" ? c < 0 : op == ">" ? c > 0
                                                      : op == "<=" ? c <= 0 : c >= 0;
    }
};

Condition parseCondition(const std::string& text)
{
    const std::size_t at = text.find_first_of("!<>=");
    if (at == 0 || at == std::string::npos)
        throw CliError("--where", "\"" + text + "\" is not FIELD=VALUE (or !=, <, >, <=, >=)");
    const std::size_t length = at + 1 < text.size() && text[at + 1] == '=' && text[at] != '=' ? 2 : 1;
    Condition condition{text.substr(0, at), text.substr(at, length), text.substr(at + length)};
    if (condition.op == "!")
        throw CliError("--where", "\"" + text + "\" is not FIELD=VALUE (or !=, <, >, <=, >=)");
    checkField(condition.field, "--where");
    if (condition.field == "edition" && !editionFromId(condition.value))
        throw CliError("--where", "\"" + condition.value
                                      + "\" is not an edition (original, added-attractions, loopy-landscapes)");
    return condition;
}

// One file's line, made on a worker thread: the JSON object or the CSV row,
// or for the table the cells with a NUL after each (no path holds one),
// which keeps a held row in one piece of memory; whether --where keeps it,
// and its --sort key.
struct ScanLine {
    std::string text;
    bool kept = true;
    FieldValue key;
    // The file's exit status, whether or not --where keeps its line: a
    // refused file 1, one that could not be read 2.
    int status = Success;
    // Set instead of a record for a path named on the command line that is
    // not there, which is a mistake in the command and not a finding.
    std::string missing;
};

// The table cells of a line, in the order of Columns.
std::vector<std::string_view> tableCells(const ScanLine& line)
{
    std::vector<std::string_view> cells;
    for (std::size_t at = 0; at < line.text.size();) {
        const std::size_t end = line.text.find('\0', at);
        cells.push_back(std::string_view(line.text).substr(at, end - at));
        at = end + 1;
    }
    return cells;
}

int runScan(const ScanOptions& o)
{
    std::vector<Condition> conditions;
    for (const std::string& text : o.where)
        conditions.push_back(parseCondition(text));
    if (!o.sort.empty())
        checkField(o.sort, "--sort");

    // Asked before the walk: a file that goes away while the scan runs is a
    // record like any other unreadable file.
    std::set<std::string> absent;
    for (const std::string& input : o.inputs) {
        std::error_code error;
        if (!std::filesystem::exists(nativePath(input), error) && !error)
            absent.insert(input);
    }
    FolderListing listing;
    const std::vector<std::string> inputs = expandInputs(o.inputs, FolderFiles::Designs, &listing);
    const auto work = [&](const std::string& path) {
        const ScanRecord r = scanOne(path, listing);
        ScanLine line;
        line.status = r.opened ? Success : std::string_view(r.kind) == "unreadable" ? Failure : Problem;
        if (!r.opened && line.status == Failure && absent.count(path)) {
            line.missing = r.reason;
            line.kept = false;
            return line;
        }
        line.kept = std::all_of(conditions.begin(), conditions.end(), [&](const Condition& c) { return c.holds(r); });
        if (!line.kept)
            return line;
        if (!o.sort.empty())
            line.key = fieldOf(r, o.sort);
        if (o.json) {
            line.text = jsonLine(r);
            return line;
        }
        for (const std::string& cell : cells(r)) {
            if (o.csv)
                line.text += (line.text.empty() ? "" : ",") + csvCell(cell);
            else
                line.text += cell + '\0';
        }
        return line;
    };
    const auto print = [](const ScanLine& line) { std::cout << line.text << '\n'; };

    // Lines are printed as they come, unless they must first all be known:
    // to be sorted, or to line the table's columns up.
    const bool holdLines = !o.sort.empty() || (!o.json && !o.csv);
    if (o.csv) {
        std::string header;
        for (const char* column : Columns)
            header += (header.empty() ? "" : ",") + std::string(column);
        std::cout << header << '\n';
    }
    std::vector<ScanLine> held;
    const int status = forEachFileInOrder<ScanLine>(inputs, work, [&](const std::string& path, ScanLine& line) {
        if (!line.missing.empty())
            reportError(path, line.missing);
        if (!line.kept)
            return line.status;
        if (holdLines)
            held.push_back(std::move(line));
        else
            print(line);
        return line.status;
    });
    if (!o.sort.empty())
        std::stable_sort(held.begin(), held.end(), [&](const ScanLine& a, const ScanLine& b) {
            // Files without the field stay last either way round.
            if (o.reverse && a.key.index() != 0 && b.key.index() != 0)
                return compareValues(b.key, a.key) < 0;
            return compareValues(a.key, b.key) < 0;
        });
    if (o.json || o.csv) {
        for (const ScanLine& line : held)
            print(line);
        return status;
    }

    std::vector<std::size_t> widths(std::size(Columns), 0);
    for (std::size_t i = 0; i < std::size(Columns); ++i)
        widths[i] = std::string_view(Columns[i]).size();
    for (const ScanLine& line : held) {
        const std::vector<std::string_view> cells = tableCells(line);
        for (std::size_t i = 0; i < cells.size(); ++i)
            widths[i] = std::max(widths[i], cells[i].size());
    }
    const auto printRow = [&](const auto& row) {
        std::string text;
        for (std::size_t i = 0; i < std::size(Columns); ++i) {
            const std::string_view cell = row[i];
            text += cell;
            if (i + 1 < std::size(Columns))
                text.append(widths[i] - cell.size() + 2, ' ');
        }
        text.erase(text.find_last_not_of(' ') + 1);
        std::cout << text << '\n';
    };
    printRow(Columns);
    for (const ScanLine& line : held)
        printRow(tableCells(line));
    return status;
}

} // namespace

void addScanCommands(CLI::App& app, Runner& selected)
{
    auto options = std::make_shared<ScanOptions>();
    CLI::App* s = app.add_subcommand(
        "scan", "Describe each design found, one record per file: an aligned table, CSV or JSON Lines.\n"
                "Files that cannot be read or are not designs are records too (kind \"unreadable\",\n"
                "\"not-a-design\", \"rct2-design\"); the scan never stops at them. A path given that\n"
                "does not exist is an error instead.\n"
                "Exit status 1 when a file found is not a design of the first game, 2 when one cannot\n"
                "be read, whether or not --where keeps its record.");
    s->add_option("PATH", options->inputs, "Track designs (.TD4) or folders of them")->required();
    CLI::Option* csv = s->add_flag("--csv", options->csv, "Print comma-separated values with a header line");
    CLI::Option* json = s->add_flag(
        "--json", options->json,
        "Print one JSON object a line: path, kind, layout, edition, editionReason, checksum,\n"
        "rideType, vehicle, mode, statistics, elements, preview, track, closed, tiles [W, L].\n"
        "edition is the earliest edition of the game that loads the design: original,\n"
        "added-attractions (the first expansion pack) or loopy-landscapes (the second)");
    csv->excludes(json);
    s->add_option("--where", options->where,
                  "Keep only the files where FIELD=VALUE holds (also !=, <, >, <=, >=; numbers compare as\n"
                  "numbers, texts in any letter case); repeat for files where all hold.\n"
                  "Fields: the record's keys and the statistics' (excitement, maxSpeedMph, ...);\n"
                  "editions compare in release order (edition>=added-attractions)")
        ->type_name("COND")
        ->allow_extra_args(false);
    s->add_option("--sort", options->sort, "Print the files ordered by this field")->type_name("FIELD");
    s->add_flag("--reverse", options->reverse, "With --sort, highest first");
    s->callback([&selected, options] { selected = [options] { return runScan(*options); }; });
}

} // namespace rw::cli
