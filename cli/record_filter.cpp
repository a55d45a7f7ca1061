/*
 * Parses each --where text once into a condition, then tests records against those conditions and
 * orders their sort values. filterValue reduces a record's field to nothing, a number or a text,
 * and holds brings the condition to the same form. Both filtering and sorting then rest on
 * compareFilterValues, so the two agree on what is below what.
 */
#include "cli/record_filter.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "cli/cli_support.h"

namespace rw::cli {

namespace {

int compareTexts(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // tolower is undefined for a negative char, so bytes above 127 must go through unsigned
        // char first.
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

const char* const ConditionForm = "\" is not FIELD=VALUE (or !=, <, >, <=, >=)";

} // namespace

FilterValue filterValue(const FilterField& field, const FieldValue& value)
{
    if (!value.present)
        return {};
    switch (field.kind) {
    case FieldKind::Whole:
        return double(value.whole);
    case FieldKind::Decimal:
        return value.decimal;
    case FieldKind::Flag:
        return std::string(value.whole ? "true" : "false");
    case FieldKind::Text:
        break;
    }
    // A ranked text becomes its position, so the third name in ranks compares as 2. A text not
    // among them stays a text, and so comes after every ranked one.
    const auto rank = std::find(field.ranks.begin(), field.ranks.end(), value.text);
    if (rank != field.ranks.end())
        return double(rank - field.ranks.begin());
    return std::string(value.text);
}

int compareFilterValues(const FilterValue& a, const FilterValue& b)
{
    // Different alternatives never reach the std::get calls below: nothing goes last, and a number
    // goes before a text.
    if (a.index() != b.index())
        return a.index() == 0 ? 1 : b.index() == 0 ? -1 : a.index() < b.index() ? -1 : 1;
    if (const double* x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        return *x < y ? -1 : *x > y ? 1 : 0;
    }
    if (const std::string* x = std::get_if<std::string>(&a))
        return compareTexts(*x, std::get<std::string>(b));
    return 0;
}

// Keeps only a view of fields, so the caller's array must outlive the filter.
RecordFilter::RecordFilter(std::span<const FilterField> fields, const std::vector<std::string>& where,
                           const std::string& sort)
    : fields_(fields)
{
    for (const std::string& text : where) {
        const std::size_t at = text.find_first_of("!<>=");
        if (at == 0 || at == std::string::npos)
            throw CliError("--where", "\"" + text + ConditionForm);
        // "closed!=true" has at 6 and length 2, giving the operator "!=" and the text "true". A
        // leading "=" stands alone, so "a==b" looks for the text "=b".
        const std::size_t length = at + 1 < text.size() && text[at + 1] == '=' && text[at] != '=' ? 2 : 1;
        Condition c{fieldIndex(text.substr(0, at), "--where"), text.substr(at, length), {}, text.substr(at + length)};
        if (c.op == "!")
            throw CliError("--where", "\"" + text + ConditionForm);
        c.value = c.text;
        const FilterField& field = fields_[c.field];
        if (!field.ranks.empty()) {
            // Unlike plain texts, a rank must match in letter case too. Its position is the number
            // filterValue gives the same name, which lets < and > follow the ranks.
            const auto rank = std::find(field.ranks.begin(), field.ranks.end(), c.text);
            if (rank == field.ranks.end()) {
                std::string known;
                for (const std::string_view name : field.ranks)
                    known += (known.empty() ? "" : ", ") + std::string(name);
                throw CliError("--where", "\"" + c.text + "\" is not " + std::string(field.rankWords) + " (" + known
                                              + ")");
            }
            c.value = double(rank - field.ranks.begin());
        }
        conditions_.push_back(std::move(c));
    }
    if (!sort.empty())
        sortField_ = fieldIndex(sort, "--sort");
}

std::size_t RecordFilter::fieldIndex(const std::string& name, const char* option) const
{
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name == name)
            return i;
    std::string known;
    for (const FilterField& field : fields_)
        known += (known.empty() ? "" : ", ") + std::string(field.name);
    throw CliError(option, "unknown field \"" + name + "\" (fields: " + known + ")");
}

bool RecordFilter::holds(const Condition& c, const FilterValue& have)
{
    if (have.index() == 0)
        return c.op == "!=";
    FilterValue want = c.value;
    // A number field is compared with the condition's number; a condition
    // that is not one matches no record (and != every record).
    if (std::holds_alternative<double>(have) && std::holds_alternative<std::string>(want)) {
        char* end = nullptr;
        const double number = std::strtod(c.text.c_str(), &end);
        // The whole text must be a number: "12abc" stops at the "a". An empty text also leaves end
        // at the terminator, hence its own test.
        if (c.text.empty() || *end != '\0')
            return c.op == "!=";
        want = number;
    }
    const int order = compareFilterValues(have, want);
    if (c.op == "=")
        return order == 0;
    if (c.op == "!=")
        return order != 0;
    if (c.op == "<")
        return order < 0;
    if (c.op == ">")
        return order > 0;
    if (c.op == "<=")
        return order <= 0;
    // Only ">=" is left, as the constructor lets no other operator through.
    return order >= 0;
}

bool RecordFilter::before(const FilterValue& a, const FilterValue& b, bool reverse)
{
    // Swapping the operands, rather than negating the result, keeps equal values false both ways,
    // as a sort's ordering requires.
    if (reverse && a.index() != 0 && b.index() != 0)
        return compareFilterValues(b, a) < 0;
    return compareFilterValues(a, b) < 0;
}

} // namespace rw::cli
