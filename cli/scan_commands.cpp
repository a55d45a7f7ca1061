// scan: one record for each design file found, for taking stock of a
// collection.

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"
#include "cli/json_writer.h"
#include "cli/record_filter.h"
#include "cli/record_json.h"
#include "cli/row_spool.h"
#include "design/design_view.h"
#include "platform/file_io.h"
#include "platform/native_path.h"
#include "platform/path_names.h"
#include "design/design_file.h"
#include "session/design_record.h"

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

// What scan learnt of one file. Only path and kind are always known; the
// design's record is there for a design that opened.
struct ScanRecord {
    const std::string* path; // the walk's, which outlives the record
    std::string shown;       // the path as printed
    const char* kind = "unreadable";
    const char* checksum = nullptr;
    std::string reason; // why a file gave no more than it did
    std::optional<DesignRecord> design;
    std::string preview;
};

ScanRecord scanOne(const std::string& path, const FolderListing& listing)
{
    ScanRecord r;
    r.path = &path;
    r.shown = shownPath(path);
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
    StoredDesign stored = readStoredDesign(path, file);
    r.kind = kindName(stored.check.kind);
    r.checksum = checksumName(stored.check.checksum);
    if (!stored.isDesign()) {
        r.reason = std::move(stored.refusal);
        return r;
    }
    r.design = readDesignRecord(DesignView(stored.check.design));
    r.preview = shownPath(listing.companionPreview(path));
    return r;
}

// A scan field: one of the file's own, or one of the design's record.
struct ScanField {
    std::string_view key;
    FieldKind kind;
    bool inTable; // a column of the aligned table, which has room for few
    const RecordField* record;
    FieldValue (*read)(const ScanRecord&);
};

FieldValue text(const char* t) { return t ? FieldValue{.present = true, .text = t} : FieldValue::absent(); }
FieldValue text(const std::string& t)
{
    return t.empty() ? FieldValue::absent() : FieldValue{.present = true, .text = t};
}

// Every field of a record, in the order of its JSON members and its CSV
// columns: the file's, the design's record, then what lies beside it.
std::vector<ScanField> scanFields()
{
    using R = const ScanRecord&;
    std::vector<ScanField> fields = {
        {"path", FieldKind::Text, true, nullptr, [](R r) { return text(r.shown); }},
        {"kind", FieldKind::Text, true, nullptr, [](R r) { return text(r.kind); }},
        {"checksum", FieldKind::Text, true, nullptr, [](R r) { return text(r.checksum); }},
    };
    const std::string_view tableColumns[] = {"layout", "edition", "rideType.name", "elements", "closed",
                                             "tiles.width", "tiles.length", "track"};
    for (const RecordField& field : designRecordFields())
        fields.push_back({field.key, field.kind,
                          std::find(std::begin(tableColumns), std::end(tableColumns), field.key) != std::end(tableColumns),
                          &field, nullptr});
    fields.push_back({"preview", FieldKind::Text, true, nullptr, [](R r) { return text(r.preview); }});
    fields.push_back({"reason", FieldKind::Text, true, nullptr, [](R r) { return text(r.reason); }});
    return fields;
}

// Built once: the record's fields are only known at run time.
const std::vector<ScanField>& fieldTable()
{
    static const std::vector<ScanField> fields = scanFields();
    return fields;
}

std::vector<FilterField> filterFields()
{
    std::vector<FilterField> filter;
    for (const ScanField& field : fieldTable())
        filter.push_back({field.key, field.kind, field.record ? field.record->ranks : std::span<const std::string_view>(),
                          field.record ? field.record->rankWords : std::string_view()});
    return filter;
}

FieldValue valueOf(const ScanField& field, const ScanRecord& r)
{
    if (!field.record)
        return field.read(r);
    return r.design ? recordValue(*field.record, *r.design) : FieldValue::absent();
}

// A record always has every key, null where the file gave nothing, so that
// records can be read as rows. Into out, whose memory is used again.
void jsonLine(std::string& out, const ScanRecord& r)
{
    JsonWriter json(std::move(out), -1);
    json.beginObject();
    writeFields(json, std::span<const ScanField>(fieldTable()), [&r](const ScanField& field) { return valueOf(field, r); });
    json.endObject();
    out = json.take();
}

// A cell of a table or CSV row: empty where the JSON record has null.
void appendCell(std::string& out, FieldKind kind, const FieldValue& value)
{
    if (!value.present)
        return;
    char digits[32];
    switch (kind) {
    case FieldKind::Whole:
        out.append(digits, std::to_chars(digits, digits + sizeof digits, value.whole).ptr);
        return;
    case FieldKind::Decimal:
        out.append(digits, std::to_chars(digits, digits + sizeof digits, value.decimal).ptr);
        return;
    case FieldKind::Flag:
        out += value.whole ? "true" : "false";
        return;
    case FieldKind::Text:
        out += value.text;
        return;
    }
}

void appendCsvCell(std::string& out, std::string_view text)
{
    if (text.find_first_of(",\"\n\r") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// One file's line, made on a worker thread: the JSON object or the CSV row,
// or for the table the cells with a NUL after each (no path holds one),
// which keeps a held row in one piece of memory; whether --where keeps it,
// and its --sort key.
struct ScanLine {
    std::string text;
    bool kept = true;
    FilterValue key;
    // The file's exit status, whether or not --where keeps its line: a
    // refused file 1, one that could not be read 2.
    int status = Success;
    // Set instead of a record for a path named on the command line that is
    // not there, which is a mistake in the command and not a finding.
    std::string missing;
};

// The table cells of a line's text, in the order of its columns.
std::vector<std::string_view> tableCells(std::string_view text)
{
    std::vector<std::string_view> cells;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\0', at);
        cells.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return cells;
}

void widenColumns(std::vector<std::size_t>& widths, std::string_view row)
{
    const std::vector<std::string_view> cells = tableCells(row);
    for (std::size_t i = 0; i < cells.size(); ++i)
        widths[i] = std::max(widths[i], cells[i].size());
}

int runScan(const ScanOptions& o)
{
    const std::vector<ScanField>& fields = fieldTable();
    const std::vector<FilterField> filterable = filterFields();
    const RecordFilter filter(filterable, o.where, o.sort);

    // Asked before the walk: a file that goes away while the scan runs is a
    // record like any other unreadable file.
    std::set<std::string> absent;
    for (const std::string& input : o.inputs) {
        std::error_code error;
        if (!std::filesystem::exists(nativePath(input), error) && !error)
            absent.insert(input);
    }
    FolderListing listing;
    const PathList inputs = expandInputs(o.inputs, FolderFiles::Designs, &listing);
    // With nothing there to describe, a header over no rows would read as a
    // scan that found files and kept none; the error lines say it all.
    bool foundAny = false;
    for (std::size_t i = 0; i < inputs.size() && !foundAny; ++i)
        foundAny = !absent.count(inputs[i]);
    // line is the one its slot held for the file before: its text's memory
    // is written over.
    const auto work = [&](const std::string& path, ScanLine& line) {
        const ScanRecord r = scanOne(path, listing);
        line.text.clear();
        line.missing.clear();
        line.key = FilterValue();
        line.status = r.design ? Success : std::string_view(r.kind) == "unreadable" ? Failure : Problem;
        if (!r.design && line.status == Failure && absent.count(path)) {
            line.missing = r.reason;
            line.kept = false;
            return;
        }
        const auto filterValueOf = [&](std::size_t i) { return filterValue(filterable[i], valueOf(fields[i], r)); };
        line.kept = filter.keeps(filterValueOf);
        if (!line.kept)
            return;
        if (filter.sorts())
            line.key = filterValueOf(filter.sortField());
        if (o.json) {
            jsonLine(line.text, r);
            return;
        }
        for (const ScanField& field : fields) {
            if (o.csv) {
                if (!line.text.empty())
                    line.text += ',';
                std::string cell;
                appendCell(cell, field.kind, valueOf(field, r));
                appendCsvCell(line.text, cell);
            } else if (field.inTable) {
                appendCell(line.text, field.kind, valueOf(field, r));
                line.text += '\0';
            }
        }
    };
    const auto print = [](const ScanLine& line) { std::cout << line.text << '\n'; };

    // Lines are printed as they come, unless they must first all be known:
    // to be sorted, or to line the table's columns up. The table's rows,
    // unsorted, wait in a temporary file, their widths taken as they come.
    const bool table = !o.json && !o.csv;
    const bool spoolRows = table && !filter.sorts();
    const bool holdLines = filter.sorts();
    if (o.csv && foundAny) {
        std::string header;
        for (const ScanField& field : fields)
            header += (header.empty() ? "" : ",") + std::string(field.key);
        std::cout << header << '\n';
    }
    std::vector<std::string_view> columns;
    for (const ScanField& field : fields)
        if (field.inTable)
            columns.push_back(field.key);
    std::vector<std::size_t> widths(columns.size(), 0);
    for (std::size_t i = 0; i < columns.size(); ++i)
        widths[i] = columns[i].size();
    RowSpool spooled;
    std::vector<ScanLine> held;
    int status = forEachFileInOrderReusing<ScanLine>(inputs, work, [&](const std::string& path, ScanLine& line) {
        if (!line.missing.empty())
            reportError(path, line.missing);
        if (!line.kept)
            return line.status;
        if (spoolRows) {
            widenColumns(widths, line.text);
            spooled.add(line.text);
        } else if (holdLines) {
            held.push_back(std::move(line));
        } else {
            print(line);
        }
        return line.status;
    });
    if (filter.sorts())
        std::stable_sort(held.begin(), held.end(), [&](const ScanLine& a, const ScanLine& b) {
            return RecordFilter::before(a.key, b.key, o.reverse);
        });
    if (!table || !foundAny) {
        for (const ScanLine& line : held)
            print(line);
        return status;
    }

    for (const ScanLine& line : held)
        widenColumns(widths, line.text);
    const auto printRow = [&](const std::vector<std::string_view>& row) {
        std::string text;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::string_view cell = row[i];
            text += cell;
            if (i + 1 < columns.size())
                text.append(widths[i] - cell.size() + 2, ' ');
        }
        text.erase(text.find_last_not_of(' ') + 1);
        std::cout << text << '\n';
    };
    printRow(columns);
    for (const ScanLine& line : held)
        printRow(tableCells(line.text));
    if (!spooled.forEach([&](std::string_view row) { printRow(tableCells(row)); })) {
        reportError("scan", "the table's rows could not be read back from a temporary file");
        status = Failure;
    }
    return status;
}

} // namespace

void addScanCommands(CLI::App& app, Runner& selected, CommandRun& run)
{
    auto options = std::make_shared<ScanOptions>();
    CLI::App* s = app.add_subcommand(
        "scan", "Describe each design found, one record per file: an aligned table, CSV or JSON Lines.\n"
                "Files that cannot be read or are not designs are records too (kind \"unreadable\",\n"
                "\"not-a-design\", \"rct2-design\"); the scan never stops at them. A path given that\n"
                "does not exist is an error instead.\n"
                "Exit status 1 when a file found is not a design of the first game, 2 when one cannot\n"
                "be read, whether or not --where keeps its record.\n"
                "The aligned table keeps every row in a temporary file until the end to line its\n"
                "columns up (--sort holds them in memory to sort); CSV and JSON Lines stream.");
    s->add_option("PATH", options->inputs, "Track designs (.TD4) or folders of them")->required();
    CLI::Option* csv = s->add_flag("--csv", options->csv, "Print comma-separated values with a header line");
    CLI::Option* json = s->add_flag(
        "--json", options->json,
        "Print one JSON object a line: path, kind, checksum, the design's record (layout, edition,\n"
        "editionReason, rideType, vehicle, mode, colourScheme, the statistics, elements, track,\n"
        "closed, circuitProblem, tiles, heights), preview and reason; every key on every line,\n"
        "null where the file gave nothing. edition is the earliest edition of the game that loads\n"
        "the design: original, added-attractions (the first expansion pack) or loopy-landscapes\n"
        "(the second). CSV has a column for each of these, a code's as rideType.code and\n"
        "rideType.name; the table the few that fit");
    csv->excludes(json);
    s->add_option("--where", options->where,
                  "Keep only the files where FIELD=VALUE holds (also !=, <, >, <=, >=; numbers compare as\n"
                  "numbers, texts in any letter case); repeat for files where all hold.\n"
                  "Fields: the CSV columns (excitement, maxSpeedMph, rideType.code, mode.name, ...);\n"
                  "editions compare in release order (edition>=added-attractions)")
        ->type_name("COND")
        ->allow_extra_args(false);
    s->add_option("--sort", options->sort, "Print the files ordered by this field")->type_name("FIELD");
    s->add_flag("--reverse", options->reverse, "With --sort, highest first");
    addJobsOption(*s, run);
    s->callback([&selected, options] { selected = [options] { return runScan(*options); }; });
}

} // namespace rw::cli
