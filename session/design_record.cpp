/*
 * Reads a design into a DesignRecord and describes that record as a table of keyed fields, so
 * callers can look up and read a value by name. Both readDesignRecord overloads fill the common
 * part through record() and then set the width and length themselves. The table joins the
 * statistics' fields with the record's own, and recordValue hides which of the two an entry reads
 * from.
 */
#include "session/design_record.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "track/track_walk.h"
#include "transforms/track_digest.h"

namespace rw {

namespace {

using R = const DesignRecord&;

FieldValue whole(long long value) { return {.whole = value}; }
FieldValue text(std::string_view value) { return {.text = value}; }

// RecordField holds only a span over this array, so it needs static storage. Position gives the
// rank: Original is 0, LoopyLandscapes 2.
const std::array<std::string_view, 3> EditionRanks = {
    editionId(GameEdition::Original), editionId(GameEdition::AddedAttractions), editionId(GameEdition::LoopyLandscapes)};

// The statistics' fields, with the record's own around them: the edition
// beside the layout it follows from, the track's after the figures.
std::vector<RecordField> recordFields()
{
    std::vector<RecordField> fields;
    for (const StatisticsField& field : statisticsFields()) {
        // The address of each statistics field is kept, so statisticsFields() must refer to
        // storage that outlives this table. The reader stays null here; recordValue goes through
        // the pointer instead.
        fields.push_back({field.key, field.kind, &field, nullptr, {}, {}});
        // The two edition fields hang on this exact key: if it were renamed, they would drop out
        // of the table without an error.
        if (field.key != "layout")
            continue;
        fields.push_back({"edition", FieldKind::Text, nullptr,
                          [](R r) { return text(editionId(r.edition.edition)); }, EditionRanks, "an edition"});
        fields.push_back({"editionReason", FieldKind::Text, nullptr, [](R r) { return text(r.edition.reason); }, {}, {}});
    }
    // The readers become plain function pointers, so these lambdas cannot capture. Dividing by
    // 16.0 keeps fractions: a height of 24 reads as 1.5, and -8 as -0.5.
    const std::array own = {
        RecordField{"statisticsBeforeTrackChange", FieldKind::Flag, nullptr,
                    [](R r) { return whole(r.statisticsBeforeTrackChange); }, {}, {}},
        RecordField{"elements", FieldKind::Whole, nullptr, [](R r) { return whole(static_cast<long long>(r.elements)); }, {}, {}},
        RecordField{"track", FieldKind::Text, nullptr, [](R r) { return text(r.track); }, {}, {}},
        RecordField{"closed", FieldKind::Flag, nullptr, [](R r) { return whole(r.closed); }, {}, {}},
        RecordField{"circuitProblem", FieldKind::Text, nullptr,
                    [](R r) { return r.closed ? FieldValue::absent() : text(r.circuitProblem); }, {}, {}},
        RecordField{"tiles.width", FieldKind::Whole, nullptr, [](R r) { return whole(r.width); }, {}, {}},
        RecordField{"tiles.length", FieldKind::Whole, nullptr, [](R r) { return whole(r.length); }, {}, {}},
        RecordField{"minHeightLandSteps", FieldKind::Decimal, nullptr,
                    [](R r) { return FieldValue{.decimal = r.minHeight / 16.0}; }, {}, {}},
        RecordField{"maxHeightLandSteps", FieldKind::Decimal, nullptr,
                    [](R r) { return FieldValue{.decimal = r.maxHeight / 16.0}; }, {}, {}},
    };
    fields.insert(fields.end(), own.begin(), own.end());
    return fields;
}

} // namespace

namespace {

template <typename Walk>
DesignRecord record(DesignView design, const Walk& walk)
{
    // statisticsBeforeTrackChange keeps its default of false, and width and length stay 0 until
    // the caller sets them.
    DesignRecord r;
    r.statistics = readStatistics(design);
    r.edition = earliestEdition(design);
    for ([[maybe_unused]] const TrackElement element : design.elements())
        ++r.elements;
    const std::uint64_t track = trackHash(design);
    // Writes the highest four bits first, shifting by 60 down to 0, so leading zeros are kept:
    // 0x2A gives fourteen zeros, then "2a". The seventeenth char stays zero and ends the string.
    for (int i = 0; i < 16; ++i)
        r.track[i] = "0123456789abcdef"[track >> (60 - 4 * i) & 0xF];
    r.closed = walk.closed;
    r.circuitProblem = walk.problem;
    r.minHeight = walk.minHeight;
    r.maxHeight = walk.maxHeight;
    return r;
}

} // namespace

DesignRecord readDesignRecord(DesignView design, const TrackWalk& walk)
{
    DesignRecord r = record(design, walk);
    r.width = walk.width();
    r.length = walk.length();
    return r;
}

DesignRecord readDesignRecord(DesignView design)
{
    // Only the walk's outcome and box: its tiles are for pictures.
    const TrackExtent extent = measureTrack(design);
    DesignRecord r = record(design, extent);
    r.width = extent.width;
    r.length = extent.length;
    return r;
}

std::span<const RecordField> designRecordFields()
{
    // Built on the first call and never changed afterwards, so spans and pointers into it stay
    // valid.
    static const std::vector<RecordField> fields = recordFields();
    return fields;
}

const RecordField* designRecordField(std::string_view key)
{
    const std::span<const RecordField> fields = designRecordFields();
    const auto found = std::find_if(fields.begin(), fields.end(), [key](const RecordField& f) { return f.key == key; });
    return found == fields.end() ? nullptr : &*found;
}

FieldValue recordValue(const RecordField& field, const DesignRecord& record)
{
    // The statistic must be tested first, because entries that have one carry a null reader.
    return field.statistic ? field.statistic->read(record.statistics) : field.read(record);
}

} // namespace rw
