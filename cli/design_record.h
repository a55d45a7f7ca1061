#pragma once

// The record of one design that every command with --json writes the same
// way: the statistics as the report reads them (report/statistics_fields.h),
// the earliest edition of the game that loads the design, and what its track
// is. info, scan and plan write its members with keys of their own around
// them; scan's columns and its --where and --sort fields are its keys too.
//
// The members, in order (a code is an object {"code": N, "name": "..."}):
//   layout, edition, editionReason, rideType, vehicle, mode, colourScheme,
//   trains, carsPerTrain, speedMph, maxGuests, laps, maxSpeedMph,
//   averageSpeedMph, rideLengthFeet, positiveG, negativeG, lateralG,
//   inversions, drops, highestDropFeet, excitement, intensity, nausea,
//   elements    the track's element count, end marker left out
//   track       16 hex digits: equal for two designs with the same track,
//               whatever else differs
//   closed      whether the track comes back to its start
//   circuitProblem  why it does not, or null
//   tiles       {"width": W, "length": L} of the track's box
//   minHeightLandSteps, maxHeightLandSteps  from the start's height
// Every member is always there: one the design does not have (laps on a
// coaster) is null, so that records read as rows.

#include <cstdint>
#include <span>
#include <string_view>

#include "cli/json_writer.h"
#include "design/design_view.h"
#include "report/design_statistics.h"
#include "report/statistics_fields.h"
#include "rules/game_editions.h"

namespace rw {
struct TrackWalk;
}

namespace rw::cli {

struct DesignRecord {
    DesignStatistics statistics;
    EditionJudgement edition;
    std::size_t elements = 0;
    char track[17] = {};
    bool closed = false;
    std::string circuitProblem;
    int width = 0, length = 0;
    int minHeight = 0, maxHeight = 0; // the walk's units, 16 to a land step
};

// The design as stored. With walk, the walk a caller has made already.
DesignRecord readDesignRecord(DesignView design);
DesignRecord readDesignRecord(DesignView design, const TrackWalk& walk);

// One member, or one part of a code or tiles object (KEY.part).
struct RecordField {
    std::string_view key;
    FieldKind kind;
    const StatisticsField* statistic; // read from the statistics, or
    FieldValue (*read)(const DesignRecord&);
    std::span<const std::string_view> ranks; // see FilterField
    std::string_view rankWords;
};

std::span<const RecordField> designRecordFields();
FieldValue recordValue(const RecordField& field, const DesignRecord& record);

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
