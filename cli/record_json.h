#pragma once

// The design's record (session/design_record.h) as the tool's JSON writes it,
// the same way in every command with --json: info, scan and plan write its
// members with keys of their own around them. A code is an object
// {"code": N, "name": "..."}, and so are the tiles, {"width": W, "length": L};
// every member is always there, null where the record has nothing.

#include <cstddef>
#include <span>
#include <string_view>

#include "cli/json_writer.h"
#include "report/statistics_fields.h"
#include "session/design_record.h"

namespace rw::cli {

// Writes fields as members of the object json is in, each KEY.part in one
// object under KEY; an absent value is null, and so is an object all of
// whose parts are absent. The keys are the program's own, plain ASCII.
template <typename Field, typename ValueOf>
void writeFields(JsonWriter& json, std::span<const Field> fields, ValueOf valueOf);

// The record's members; without a record, every member null.
void writeDesignRecord(JsonWriter& json, const DesignRecord* record);

void writeFieldValue(JsonWriter& json, FieldKind kind, const FieldValue& value);

template <typename Field, typename ValueOf>
void writeFields(JsonWriter& json, std::span<const Field> fields, ValueOf valueOf)
{
    for (std::size_t i = 0; i < fields.size();) {
        const std::string_view key = fields[i].key;
        const std::size_t dot = key.find('.');
        if (dot == std::string_view::npos) {
            json.key(key);
            writeFieldValue(json, fields[i].kind, valueOf(fields[i]));
            ++i;
            continue;
        }
        const std::string_view group = key.substr(0, dot + 1);
        std::size_t end = i;
        bool any = false;
        while (end < fields.size() && fields[end].key.starts_with(group))
            any = valueOf(fields[end++]).present || any;
        json.key(group.substr(0, dot));
        if (!any) {
            json.null();
            i = end;
            continue;
        }
        json.beginObject();
        for (; i < end; ++i) {
            json.key(fields[i].key.substr(dot + 1));
            writeFieldValue(json, fields[i].kind, valueOf(fields[i]));
        }
        json.endObject();
    }
}

} // namespace rw::cli
