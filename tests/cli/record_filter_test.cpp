/*
 * Checks RecordFilter, which reads conditions such as "elements<120" and a sort field, against a
 * small table of records. Fields describes the columns, Rows holds the records, and Row::value
 * turns one column of a record into the value the filter compares. The helpers kept and sorted
 * each build a filter, run the rows through it and return the paths, so the tests compare plain
 * lists of names. The last test checks the errors thrown while a filter is being built.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "cli/cli_support.h"
#include "cli/record_filter.h"

namespace rw::cli {
namespace {

// The order here is the order of comparison for the edition field: original is below
// added-attractions, which is below loopy-landscapes.
const std::array<std::string_view, 3> Editions = {"original", "added-attractions", "loopy-landscapes"};
// A field is known by its position here, which is the number the filter hands to Row::value. The
// unknown-field messages below list the names in this order too.
const FilterField Fields[] = {
    {"path", FieldKind::Text},
    {"elements", FieldKind::Whole},
    {"excitement", FieldKind::Decimal},
    {"closed", FieldKind::Flag},
    {"edition", FieldKind::Text, Editions, "an edition"},
    {"laps", FieldKind::Whole},
};

// A record as the values of Fields, in order; absent where a value is not
// present.
struct Row {
    std::string path;
    long long elements;
    double excitement;
    bool closed;
    std::string_view edition;
    std::optional<long long> laps;

    FilterValue value(std::size_t field) const
    {
        // The entries must stand in the order of Fields, one for each, since the same index picks
        // from both. After the present flag come the whole number, which also carries a flag as 0
        // or 1, then the decimal and the text. Laps that are not set become an absent value rather
        // than 0.
        const FieldValue values[] = {
            {true, 0, 0, path},
            {true, elements, 0, {}},
            {true, 0, excitement, {}},
            {true, closed, 0, {}},
            {true, 0, 0, edition},
            laps ? FieldValue{.present = true, .whole = *laps} : FieldValue::absent(),
        };
        return filterValue(Fields[field], values[field]);
    }
};

// Karts and zoom tie on elements and on edition, which shows how ties are sorted, and only karts
// has laps. The expected lists rely on this order.
const Row Rows[] = {
    {"Loop.TD4", 120, 6.54, true, "original", std::nullopt},
    {"karts.TD4", 40, 1.2, false, "added-attractions", 5},
    {"Wild.TD4", 300, 7.1, true, "loopy-landscapes", std::nullopt},
    {"zoom.TD4", 40, 0.1, true, "added-attractions", std::nullopt},
};

// The paths of the rows that pass, in the order of Rows, as nothing is sorted here; the empty
// string asks for no sort field.
std::vector<std::string> kept(const std::vector<std::string>& where)
{
    const RecordFilter filter(Fields, where, "");
    std::vector<std::string> paths;
    for (const Row& row : Rows)
        if (filter.keeps([&](std::size_t field) { return row.value(field); }))
            paths.push_back(row.path);
    return paths;
}

std::vector<std::string> sorted(const std::string& field, bool reverse)
{
    const RecordFilter filter(Fields, {}, field);
    std::vector<const Row*> rows;
    for (const Row& row : Rows)
        rows.push_back(&row);
    // The sort is stable, so ties keep the order of Rows. The direction goes into before instead
    // of turning the finished list round, which would put the records without the field first and
    // swap the ties.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row* a, const Row* b) {
        return RecordFilter::before(a->value(filter.sortField()), b->value(filter.sortField()), reverse);
    });
    std::vector<std::string> paths;
    for (const Row* row : rows)
        paths.push_back(row->path);
    return paths;
}

using Paths = std::vector<std::string>;

TEST(RecordFilter, KeepsTheRecordsWhereEveryConditionHolds)
{
    const struct {
        std::vector<std::string> where;
        Paths kept;
    } cases[] = {
        {{}, {"Loop.TD4", "karts.TD4", "Wild.TD4", "zoom.TD4"}},
        // Numbers compare as numbers, not as text ("40" < "120" as text).
        {{"elements<120"}, {"karts.TD4", "zoom.TD4"}},
        {{"elements>=120", "excitement>7"}, {"Wild.TD4"}},
        {{"excitement<=1.2"}, {"karts.TD4", "zoom.TD4"}},
        // Texts in any letter case, and in alphabetical order.
        {{"path=loop.td4"}, {"Loop.TD4"}},
        {{"path<m"}, {"Loop.TD4", "karts.TD4"}},
        {{"closed=false"}, {"karts.TD4"}},
        // Editions in release order, not alphabetical.
        {{"edition>=added-attractions"}, {"karts.TD4", "Wild.TD4", "zoom.TD4"}},
        {{"edition<loopy-landscapes", "edition!=original"}, {"karts.TD4", "zoom.TD4"}},
        // A record without the field holds only !=.
        {{"laps=5"}, {"karts.TD4"}},
        {{"laps!=5"}, {"Loop.TD4", "Wild.TD4", "zoom.TD4"}},
        {{"laps<9"}, {"karts.TD4"}},
        // A value that is no number, for a number field, equals nothing.
        {{"elements=many"}, {}},
        {{"elements!=many"}, {"Loop.TD4", "karts.TD4", "Wild.TD4", "zoom.TD4"}},
        // An operator's second character is part of it; "==" compares with "=40".
        {{"elements==40"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where.empty() ? "(none)" : c.where.front());
        EXPECT_EQ(kept(c.where), c.kept);
    }
}

TEST(RecordFilter, SortsByAFieldWithRecordsWithoutItLast)
{
    EXPECT_EQ(sorted("elements", false), (Paths{"karts.TD4", "zoom.TD4", "Loop.TD4", "Wild.TD4"}));
    // Elements 300, 120, 40 and 40: karts still comes before zoom, though the order is reversed.
    EXPECT_EQ(sorted("elements", true), (Paths{"Wild.TD4", "Loop.TD4", "karts.TD4", "zoom.TD4"}));
    // Letter case is ignored; by byte value, Loop and Wild would come before karts.
    EXPECT_EQ(sorted("path", false), (Paths{"karts.TD4", "Loop.TD4", "Wild.TD4", "zoom.TD4"}));
    EXPECT_EQ(sorted("edition", true), (Paths{"Wild.TD4", "karts.TD4", "zoom.TD4", "Loop.TD4"}));
    // Only karts has laps, so both directions give the same list, with the other three after it in
    // the order of Rows.
    EXPECT_EQ(sorted("laps", true), (Paths{"karts.TD4", "Loop.TD4", "Wild.TD4", "zoom.TD4"}));
    EXPECT_EQ(sorted("laps", false), (Paths{"karts.TD4", "Loop.TD4", "Wild.TD4", "zoom.TD4"}));
}

TEST(RecordFilter, RefusesWhatItCannotRead)
{
    const struct {
        std::vector<std::string> where;
        std::string sort;
        // The option at fault, which the error carries as its path.
        const char* option;
        const char* message;
    } cases[] = {
        {{"speed=3"}, "", "--where", "unknown field \"speed\" (fields: path, elements, excitement, closed, edition, laps)"},
        {{"excitement"}, "", "--where", "\"excitement\" is not FIELD=VALUE (or !=, <, >, <=, >=)"},
        {{"=3"}, "", "--where", "\"=3\" is not FIELD=VALUE (or !=, <, >, <=, >=)"},
        {{"laps!3"}, "", "--where", "\"laps!3\" is not FIELD=VALUE (or !=, <, >, <=, >=)"},
        {{"edition=deluxe"}, "", "--where",
         "\"deluxe\" is not an edition (original, added-attractions, loopy-landscapes)"},
        {{}, "rating", "--sort", "unknown field \"rating\" (fields: path, elements, excitement, closed, edition, laps)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            RecordFilter(Fields, c.where, c.sort);
            // Reached only when the constructor threw nothing.
            ADD_FAILURE() << "accepted";
        } catch (const CliError& e) {
            EXPECT_EQ(e.path(), c.option);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

} // namespace
} // namespace rw::cli
