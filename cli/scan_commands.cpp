// scan: one record for each design file found, for taking stock of a
// collection.

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <variant>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/cli_support.h"
#include "design/design_view.h"
#include "plan/track_walk.h"
#include "platform/companion_preview.h"
#include "platform/file_io.h"
#include "report/design_statistics.h"
#include "report/statistics_fields.h"
#include "rules/ride_names.h"
#include "session/design_file.h"
#include "session/design_session.h"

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

// Two designs with the same track get the same digest whatever else differs,
// which is how copies under other names or ride types are found.
std::string trackDigest(DesignView design)
{
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(trackHash(design)));
    return text;
}

nlohmann::ordered_json named(unsigned code, std::string (*name)(unsigned))
{
    return {{"code", code}, {"name", name(code)}};
}

// A record always has every key, null where the file gave nothing, so that
// records can be read as rows.
nlohmann::ordered_json record(const std::string& path)
{
    nlohmann::ordered_json r;
    r["path"] = path;
    r["kind"] = "unreadable";
    for (const char* key : {"layout", "checksum", "rideType", "vehicle", "mode", "statistics", "elements", "preview",
                            "track", "closed", "tiles"})
        r[key] = nullptr;
    return r;
}

nlohmann::ordered_json scanOne(const std::string& path)
{
    nlohmann::ordered_json r = record(path);
    std::vector<std::uint8_t> file;
    try {
        file = readFileCapped(path, MaxInputFileSize);
    } catch (const FileError& e) {
        r["reason"] = e.reason();
        return r;
    }
    DesignFileCheck check = checkDesignFile(file);
    r["kind"] = kindName(check.kind);
    r["checksum"] = checksumName(check.checksum);
    if (check.kind != DesignFileKind::Design)
        return r;
    // Opening decides whether the window would take the file at all; the
    // figures are those stored, as info gives them.
    DesignSession session;
    const OpenResult opened = session.open(path, std::move(check));
    if (!opened.opened) {
        r["reason"] = opened.refusal;
        return r;
    }
    const DesignView stored(opened.storedDesign);
    r["layout"] = stored.isExpansionLayout() ? "expansion" : "original";
    r["rideType"] = named(stored.rideType(), rideTypeName);
    r["vehicle"] = named(stored.vehicleType(), vehicleName);
    r["mode"] = named(stored.operatingMode(), opModeName);
    nlohmann::ordered_json statistics = nlohmann::ordered_json::object();
    for (const StatisticsField& field : statisticsFields(readStatistics(stored)))
        std::visit(
            [&](const auto& value) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(value)>, std::string>)
                    statistics[std::string(field.key)] = value;
            },
            field.value);
    r["statistics"] = statistics;
    std::size_t elements = 0;
    for ([[maybe_unused]] const TrackElement element : stored.elements())
        ++elements;
    r["elements"] = elements;
    const std::string preview = findCompanionPreview(path);
    r["preview"] = preview.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(preview);
    r["track"] = trackDigest(stored);
    const TrackWalk walk = walkTrack(stored);
    r["closed"] = walk.closed;
    r["tiles"] = {walk.width(), walk.length()};
    return r;
}

std::string cell(const nlohmann::ordered_json& value)
{
    if (value.is_null())
        return "";
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_object() && value.contains("name"))
        return value["name"].get<std::string>();
    if (value.is_array() && value.size() == 2)
        return value[0].dump() + "x" + value[1].dump();
    return value.dump();
}

std::string csvCell(std::string text)
{
    if (text.find_first_of(",\"\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

const char* const Columns[] = {"path", "kind", "layout", "checksum", "rideType", "elements", "closed", "tiles",
                               "preview", "track"};

// One file's line, made on a worker thread: the JSON object, or the cells
// of a table or CSV row.
struct ScanLine {
    std::string json;
    std::vector<std::string> cells;
};

int runScan(const ScanOptions& o)
{
    const std::vector<std::string> inputs = expandInputs(o.inputs);
    const auto work = [&](const std::string& path) {
        const nlohmann::ordered_json r = scanOne(path);
        ScanLine line;
        if (o.json) {
            line.json = r.dump();
            return line;
        }
        for (const char* column : Columns)
            line.cells.push_back(o.csv ? csvCell(cell(r[column])) : cell(r[column]));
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
