// Any design's record as the tool's info, scan and plan write it with
// --json, and --where and --sort over it. The record's JSON is read back by
// a JSON parser of its own: every field is there with the value the record
// holds, the text is what that parser writes for the same document, and the
// object meets the record's definition in docs/ridewright-cli.schema.json.
// Conditions and a sort field from the same bytes are refused with a
// message naming the option, or kept: then they keep the record exactly
// when its parsed JSON says they hold.
//
// Input layout, every byte optional (missing ones read as 0):
//   setup    bit 0  the design part is a file, decoded first as opening does
//            bit 1  indented JSON, as info writes for a single file
//            bit 2  the last line of the filter text is a --sort field
//   length   how many bytes of filter text follow
//   filter   the --where conditions, one a line
//   design   the rest

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_support.h"
#include "cli/json_writer.h"
#include "cli/record_filter.h"
#include "cli/record_json.h"
#include "design/design_file.h"
#include "design/design_view.h"
#include "design/track_codec.h"
#include "fuzz/json_schema_check.h"
#include "fuzz/property_check.h"
#include "session/design_record.h"

namespace {

using nlohmann::json;

const rw_fuzz::SchemaCheck& schema()
{
    static const rw_fuzz::SchemaCheck check = [] {
        std::ifstream file(RIDEWRIGHT_CLI_SCHEMA);
        RW_REQUIRE(file.good());
        return rw_fuzz::SchemaCheck(json::parse(file));
    }();
    return check;
}

// The fields as scan offers them to --where and --sort.
const std::vector<rw::cli::FilterField>& filterFields()
{
    static const std::vector<rw::cli::FilterField> fields = [] {
        std::vector<rw::cli::FilterField> out;
        for (const rw::RecordField& field : rw::designRecordFields())
            out.push_back({field.key, field.kind, field.ranks, field.rankWords});
        return out;
    }();
    return fields;
}

json::json_pointer pointerOf(std::string_view key)
{
    std::string path = "/" + std::string(key);
    for (char& c : path)
        if (c == '.')
            c = '/';
    return json::json_pointer(path);
}

bool validUtf8(std::string_view text)
{
    try {
        (void)json(std::string(text)).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

// The parsed member holds what the record holds.
void requireSame(const rw::RecordField& field, const rw::FieldValue& value, const json& parsed)
{
    const json::json_pointer at = pointerOf(field.key);
    const json::json_pointer group = at.parent_pointer();
    if (!value.present) {
        // Null itself, or inside an object that is null as a whole.
        RW_REQUIRE((parsed.contains(at) && parsed.at(at).is_null()) || parsed.at(group).is_null());
        return;
    }
    RW_REQUIRE(parsed.contains(at));
    const json& member = parsed.at(at);
    switch (field.kind) {
    case rw::FieldKind::Whole:
        RW_REQUIRE(member.is_number_integer() && member.get<long long>() == value.whole);
        break;
    case rw::FieldKind::Decimal:
        RW_REQUIRE(member.is_number() && member.get<double>() == value.decimal);
        break;
    case rw::FieldKind::Flag:
        RW_REQUIRE(member.is_boolean() && member.get<bool>() == (value.whole != 0));
        break;
    case rw::FieldKind::Text:
        RW_REQUIRE(member.is_string());
        RW_REQUIRE(!validUtf8(value.text) || member.get<std::string>() == value.text);
        break;
    }
}

int compareFolded(const std::string& a, const std::string& b)
{
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool orderHolds(const std::string& op, int order)
{
    return op == "=" ? order == 0 : op == "!=" ? order != 0 : op == "<" ? order < 0 : op == ">" ? order > 0
         : op == "<=" ? order <= 0 : order >= 0;
}

// Whether FIELD OP VALUE holds of the record as the parsed JSON shows it:
// null holds only for !=, numbers compare with a number, a ranked text by
// its rank, any other text or flag as text in any letter case.
bool conditionHolds(const std::string& condition, const json& parsed)
{
    const std::size_t at = condition.find_first_of("!<>=");
    const std::size_t length = at + 1 < condition.size() && condition[at + 1] == '=' && condition[at] != '=' ? 2 : 1;
    const std::string key = condition.substr(0, at), op = condition.substr(at, length);
    const std::string wanted = condition.substr(at + length);
    const rw::RecordField* field = rw::designRecordField(key);
    RW_REQUIRE(field != nullptr);
    const json::json_pointer pointer = pointerOf(key);
    const json& have = parsed.contains(pointer) ? parsed.at(pointer) : json();
    if (have.is_null())
        return op == "!=";
    if (!field->ranks.empty()) {
        const auto rank = [&](const std::string& text) {
            return std::find(field->ranks.begin(), field->ranks.end(), text) - field->ranks.begin();
        };
        const auto a = rank(have.get<std::string>()), b = rank(wanted);
        return orderHolds(op, a < b ? -1 : a > b ? 1 : 0);
    }
    if (have.is_number()) {
        char* end = nullptr;
        const double number = std::strtod(wanted.c_str(), &end);
        if (wanted.empty() || *end != '\0')
            return op == "!=";
        const double value = have.get<double>();
        return orderHolds(op, value < number ? -1 : value > number ? 1 : 0);
    }
    const std::string text = have.is_boolean() ? (have.get<bool>() ? "true" : "false") : have.get<std::string>();
    return orderHolds(op, compareFolded(text, wanted));
}

std::vector<std::string> lines(std::span<const std::uint8_t> bytes)
{
    std::vector<std::string> out;
    if (!bytes.empty())
        out.emplace_back();
    for (const std::uint8_t b : bytes) {
        if (b == '\n')
            out.emplace_back();
        else
            out.back() += char(b);
    }
    return out;
}

void checkFilter(const rw::DesignRecord& record, const json& parsed, std::vector<std::string> where, bool sortLine)
{
    std::string sort;
    if (sortLine && !where.empty()) {
        sort = where.back();
        where.pop_back();
    }
    std::optional<rw::cli::RecordFilter> filter;
    try {
        filter.emplace(filterFields(), where, sort);
    } catch (const rw::cli::CliError& refused) {
        RW_REQUIRE(refused.path() == "--where" || refused.path() == "--sort");
        RW_REQUIRE(std::string_view(refused.what()).size() > 0);
        return;
    }
    RW_REQUIRE(filter->sorts() == !sort.empty());
    RW_REQUIRE(!filter->sorts() || filterFields()[filter->sortField()].name == sort);
    const std::span<const rw::RecordField> fields = rw::designRecordFields();
    const bool kept = filter->keeps([&](std::size_t i) {
        return rw::cli::filterValue(filterFields()[i], rw::recordValue(fields[i], record));
    });
    bool holds = true;
    for (const std::string& condition : where)
        holds = holds && conditionHolds(condition, parsed);
    RW_REQUIRE(kept == holds);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    rw_fuzz::Input in(data, size);
    const std::uint8_t setup = in.next();
    const std::size_t length = in.next();
    std::vector<std::uint8_t> filterText;
    for (std::size_t i = 0; i < length && in.rest().size() > 0; ++i)
        filterText.push_back(in.next());
    const std::span<const std::uint8_t> rest = in.rest();

    std::vector<std::uint8_t> design(rest.begin(), rest.end());
    if (setup & 1) {
        auto decoded = rw::decodeTrackBytes(rest, rw::MaxDecodedDesignSize);
        if (!decoded)
            return 0;
        design = std::move(*decoded);
    }
    const rw::DesignRecord record = rw::readDesignRecord(rw::DesignView(design));

    const int indent = (setup & 2) ? 2 : -1;
    rw::cli::JsonWriter writer(indent);
    writer.beginObject();
    rw::cli::writeDesignRecord(writer, &record);
    writer.endObject();
    const std::string text = writer.take();

    const json parsed = json::parse(text, nullptr, false);
    RW_REQUIRE(!parsed.is_discarded() && parsed.is_object());
    // The writer promises the text nlohmann's own dump gives, key order kept.
    RW_REQUIRE(nlohmann::ordered_json::parse(text).dump(indent) == text);
    for (const rw::RecordField& field : rw::designRecordFields())
        requireSame(field, rw::recordValue(field, record), parsed);
    const std::string problem = schema().problem(parsed, "/$defs/designRecord");
    if (!problem.empty())
        std::fprintf(stderr, "schema: %s\n%s\n", problem.c_str(), text.c_str());
    RW_REQUIRE(problem.empty());

    // Without a record, every member is there and null.
    rw::cli::JsonWriter none;
    none.beginObject();
    rw::cli::writeDesignRecord(none, nullptr);
    none.endObject();
    const json empty = json::parse(none.text());
    RW_REQUIRE(empty.size() == parsed.size());
    for (const auto& [key, value] : empty.items())
        RW_REQUIRE(value.is_null() && parsed.contains(key));

    checkFilter(record, parsed, lines(filterText), (setup & 4) != 0);
    return 0;
}
