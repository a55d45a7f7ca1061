/*
 * Gathers the facts about one design into a record and writes that record as JSON. Both the names
 * and the order of the members come from a single table, built once, whose entries read either
 * from the statistics or from the record itself. A value's JSON type follows its field's kind, and
 * an absent value becomes null whatever its kind.
 */
#include "cli/design_record.h"

#include <array>
#include <cstdio>
#include <vector>

#include "cli/cli_support.h"
#include "cli/json_writer.h"
#include "plan/track_walk.h"

namespace rw::cli {

namespace {

using R = const DesignRecord&;

FieldValue whole(long long value) { return {true, value, 0, {}}; }
FieldValue text(std::string_view value) { return {true, 0, 0, value}; }

const std::array<std::string_view, 3> EditionRanks = {
    editionId(GameEdition::Original), editionId(GameEdition::AddedAttractions), editionId(GameEdition::LoopyLandscapes)};

// The statistics' fields, with the record's own around them: the edition
// beside the layout it follows from, the track's after the figures.
std::vector<RecordField> recordFields()
{
    std::vector<RecordField> fields;
    for (const StatisticsField& field : statisticsFields()) {
        fields.push_back({field.key, field.kind, &field, nullptr, {}, {}});
        // The edition fields are added only here, so without a statistic keyed "layout" the record
        // would lose them.
        if (field.key != "layout")
            continue;
        fields.push_back({"edition", FieldKind::Text, nullptr,
                          [](R r) { return text(editionId(r.edition.edition)); }, EditionRanks, "an edition"});
        fields.push_back({"editionReason", FieldKind::Text, nullptr, [](R r) { return text(r.edition.reason); }, {}, {}});
    }
    // Parts of one dotted key must stay adjacent: writeFields groups consecutive parts, and
    // separated ones would write the key twice. Heights are divided by 16.0 to keep fractions, so
    // 40 units give 2.5 land steps.
    const std::array own = {
        RecordField{"elements", FieldKind::Whole, nullptr, [](R r) { return whole((long long)r.elements); }, {}, {}},
        RecordField{"track", FieldKind::Text, nullptr, [](R r) { return text(r.track); }, {}, {}},
        RecordField{"closed", FieldKind::Flag, nullptr, [](R r) { return whole(r.closed); }, {}, {}},
        RecordField{"circuitProblem", FieldKind::Text, nullptr,
                    [](R r) { return r.closed ? FieldValue::absent() : text(r.circuitProblem); }, {}, {}},
        RecordField{"tiles.width", FieldKind::Whole, nullptr, [](R r) { return whole(r.width); }, {}, {}},
        RecordField{"tiles.length", FieldKind::Whole, nullptr, [](R r) { return whole(r.length); }, {}, {}},
        RecordField{"minHeightLandSteps", FieldKind::Decimal, nullptr,
                    [](R r) { return FieldValue{true, 0, r.minHeight / 16.0, {}}; }, {}, {}},
        RecordField{"maxHeightLandSteps", FieldKind::Decimal, nullptr,
                    [](R r) { return FieldValue{true, 0, r.maxHeight / 16.0, {}}; }, {}, {}},
    };
    fields.insert(fields.end(), own.begin(), own.end());
    return fields;
}

} // namespace

// The walk must come from this same design, or the closed state, box and heights would describe
// another track than the element count and hash.
DesignRecord readDesignRecord(DesignView design, const TrackWalk& walk)
{
    DesignRecord r;
    r.statistics = readStatistics(design);
    r.edition = earliestEdition(design);
    for ([[maybe_unused]] const TrackElement element : design.elements())
        ++r.elements;
    // Sixteen digits and the terminator fill the 17 chars exactly. Zero padding keeps the width
    // fixed: a hash of 0x2a ends in 2a after fourteen zeros.
    std::snprintf(r.track, sizeof r.track, "%016llx", static_cast<unsigned long long>(trackHash(design)));
    r.closed = walk.closed;
    r.circuitProblem = walk.problem;
    r.width = walk.width();
    r.length = walk.length();
    r.minHeight = walk.minHeight;
    r.maxHeight = walk.maxHeight;
    return r;
}

DesignRecord readDesignRecord(DesignView design) { return readDesignRecord(design, walkTrack(design)); }

std::span<const RecordField> designRecordFields()
{
    // Initialised on the first call, even when threads race for it, and unchanged afterwards, so
    // the returned spans stay valid.
    static const std::vector<RecordField> fields = recordFields();
    return fields;
}

FieldValue recordValue(const RecordField& field, const DesignRecord& record)
{
    // A field without a statistic must have its read function set, since that is called unchecked.
    return field.statistic ? field.statistic->read(record.statistics) : field.read(record);
}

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
        // Flags travel in the whole number, as 0 or 1.
        json.value(value.whole != 0);
        return;
    case FieldKind::Text:
        json.value(value.text);
        return;
    }
}

void writeDesignRecord(JsonWriter& json, const DesignRecord* record)
{
    // Without a record every part is absent, so tiles becomes a single null instead of an object
    // of nulls.
    writeFields(json, designRecordFields(), [record](const RecordField& field) {
        return record ? recordValue(field, *record) : FieldValue::absent();
    });
}

} // namespace rw::cli
