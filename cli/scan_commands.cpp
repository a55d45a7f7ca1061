// scan: one record for each design file found, for taking stock of a
// collection.

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"
#include "cli/json_writer.h"
#include "design/design_view.h"
#include "plan/track_walk.h"
#include "platform/file_io.h"
#include "platform/path_names.h"
#include "report/design_statistics.h"
#include "report/statistics_fields.h"
#include "rules/ride_names.h"
#include "session/design_file.h"

namespace rw::cli {

namespace {

struct ScanOptions {
    std::vector<std::string> inputs;
    bool csv = false;
    bool json = false;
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

const char* const Columns[] = {"path", "kind", "layout", "checksum", "rideType", "elements", "closed", "tiles",
                               "preview", "track"};

// The cells of a table or CSV row, in the order of Columns; empty where the
// JSON record has null.
std::vector<std::string> cells(const ScanRecord& r)
{
    const auto text = [](const char* t) { return std::string(t ? t : ""); };
    if (!r.opened)
        return {r.path, r.kind, "", text(r.checksum), "", "", "", "", "", ""};
    return {r.path,
            r.kind,
            r.layout,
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

// One file's line, made on a worker thread: the JSON object, or the cells
// of a table or CSV row.
struct ScanLine {
    std::string json;
    std::vector<std::string> cells;
};

int runScan(const ScanOptions& o)
{
    FolderListing listing;
    const std::vector<std::string> inputs = expandInputs(o.inputs, FolderFiles::Designs, &listing);
    const auto work = [&](const std::string& path) {
        const ScanRecord r = scanOne(path, listing);
        ScanLine line;
        if (o.json)
            line.json = jsonLine(r);
        else
            line.cells = cells(r);
        if (o.csv)
            for (std::string& cell : line.cells)
                cell = csvCell(cell);
        return line;
    };
    if (o.json)
        return forEachFileInOrder<ScanLine>(inputs, work, [](const std::string&, ScanLine& line) {
            std::cout << line.json << '\n';
            return int(Success);
        });
    if (o.csv) {
        std::string header;
        for (const char* column : Columns)
            header += (header.empty() ? "" : ",") + std::string(column);
        std::cout << header << '\n';
        return forEachFileInOrder<ScanLine>(inputs, work, [](const std::string&, ScanLine& line) {
            std::string text;
            for (std::size_t i = 0; i < line.cells.size(); ++i)
                text += (i ? "," : "") + line.cells[i];
            std::cout << text << '\n';
            return int(Success);
        });
    }
    // The table is aligned, so every row is known before the first is printed.
    std::vector<std::vector<std::string>> rows{std::vector<std::string>(std::begin(Columns), std::end(Columns))};
    const int status = forEachFileInOrder<ScanLine>(inputs, work, [&](const std::string&, ScanLine& line) {
        rows.push_back(std::move(line.cells));
        return int(Success);
    });
    std::vector<std::size_t> widths(std::size(Columns), 0);
    for (const auto& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i)
            line += row[i] + (i + 1 < row.size() ? std::string(widths[i] - row[i].size() + 2, ' ') : "");
        line.erase(line.find_last_not_of(' ') + 1);
        std::cout << line << '\n';
    }
    return status;
}

} // namespace

void addScanCommands(CLI::App& app, Runner& selected)
{
    auto options = std::make_shared<ScanOptions>();
    CLI::App* s = app.add_subcommand(
        "scan", "Describe each design found, one record per file: an aligned table, CSV or JSON Lines.\n"
                "Files that cannot be read or are not designs are records too (kind \"unreadable\",\n"
                "\"not-a-design\", \"rct2-design\"); the scan never stops at them.");
    s->add_option("PATH", options->inputs, "Track designs (.TD4) or folders of them")->required();
    CLI::Option* csv = s->add_flag("--csv", options->csv, "Print comma-separated values with a header line");
    CLI::Option* json = s->add_flag(
        "--json", options->json,
        "Print one JSON object a line: path, kind, layout, checksum, rideType, vehicle, mode,\n"
        "statistics, elements, preview, track, closed, tiles [W, L]");
    csv->excludes(json);
    s->callback([&selected, options] { selected = [options] { return runScan(*options); }; });
}

} // namespace rw::cli
