#pragma once

// --where and --sort over records made of named fields: which records a
// command keeps, and in what order it prints them. The fields are those of
// the command's records, named as its JSON names them.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "report/statistics_fields.h"

namespace rw::cli {

struct FilterField {
    std::string_view name;
    FieldKind kind;
    // Texts that compare in this order rather than alphabetically (the
    // game's editions in release order); a condition must name one of them.
    std::span<const std::string_view> ranks = {};
    std::string_view rankWords = {}; // what one is, for the message naming another: "an edition"
};

// A field's value as compared: nothing (the record has none), a number or a
// text. Flags are the texts "true" and "false".
using FilterValue = std::variant<std::monostate, double, std::string>;

FilterValue filterValue(const FilterField& field, const FieldValue& value);

// -1, 0 or 1 as a is below, equal to or above b: numbers by value, texts in
// any letter case. Nothing comes after everything.
int compareFilterValues(const FilterValue& a, const FilterValue& b);

class RecordFilter {
public:
    // Throws CliError naming --where or --sort for a field that is not one
    // of fields, or a condition that is not FIELD=VALUE (or !=, <, >, <=, >=).
    RecordFilter(std::span<const FilterField> fields, const std::vector<std::string>& where, const std::string& sort);

    // Whether every condition holds; valueOf(i) is the record's value of
    // fields[i], asked only for the fields the conditions name.
    template <typename ValueOf>
    bool keeps(ValueOf valueOf) const
    {
        for (const Condition& c : conditions_)
            if (!holds(c, valueOf(c.field)))
                return false;
        return true;
    }

    bool sorts() const { return sortField_ != NoField; }
    std::size_t sortField() const { return sortField_; }
    // Whether a record whose sort value is a goes before one whose value is
    // b. Records without the field stay last either way round.
    static bool before(const FilterValue& a, const FilterValue& b, bool reverse);

private:
    static constexpr std::size_t NoField = std::size_t(-1);
    struct Condition {
        std::size_t field;
        std::string op;
        FilterValue value; // a text as given; a number for a ranked field
        std::string text;  // as given
    };
    static bool holds(const Condition& condition, const FilterValue& have);
    std::size_t fieldIndex(const std::string& name, const char* option) const;

    std::span<const FilterField> fields_;
    std::vector<Condition> conditions_;
    std::size_t sortField_ = NoField;
};

} // namespace rw::cli
