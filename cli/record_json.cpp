/*
 * Writes a field's value as JSON according to its kind, and passes the design record's fields to
 * writeFields, which calls writeFieldValue for the values.
 */
#include "cli/record_json.h"

namespace rw::cli {

void writeFieldValue(JsonWriter& json, FieldKind kind, const FieldValue& value)
{
    if (!value.present) {
        json.null();
        return;
    }
    switch (kind) {
    case FieldKind::Whole:
        json.value(value.whole);
        return;
    case FieldKind::Decimal:
        json.value(value.decimal);
        return;
    case FieldKind::Flag:
        // A flag is held in whole; the comparison hands the writer a bool instead of that number.
        json.value(value.whole != 0);
        return;
    case FieldKind::Text:
        json.value(value.text);
        return;
    }
}

void writeDesignRecord(JsonWriter& json, const DesignRecord* record)
{
    writeFields(json, designRecordFields(), [record](const RecordField& field) {
        return record ? recordValue(field, *record) : FieldValue::absent();
    });
}

} // namespace rw::cli
