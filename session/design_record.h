#pragma once

// The record of one design as stored, before anything opening would correct:
// the statistics as the report reads them (report/statistics_fields.h), the
// earliest edition of the game that loads the design, and what its track is.
// It is what a listing of many designs shows of each: the tool's info, scan
// and plan write it, scan's columns and its --where and --sort fields are its
// keys, and the browser page's table shows some of them. It sits here rather
// than beside the statistics because the track's digest
// (transforms/track_digest.h) is made beside the mirror, whose pieces it needs.
//
// The fields, in order (a code is two, KEY.code and KEY.name, and so are the
// tiles, tiles.width and tiles.length):
//   layout, edition, editionReason, rideType, vehicle, mode, colourScheme,
//   trains, carsPerTrain, speedMph, maxGuests, laps, maxSpeedMph,
//   averageSpeedMph, rideLengthFeet, positiveG, negativeG, lateralG,
//   inversions, drops, highestDropFeet, excitement, intensity, nausea,
//   statisticsBeforeTrackChange  the figures were measured on the track as
//               it was before an edit (the game measures the ride again
//               when it is tested); false for a file as stored
//   elements    the track's element count, end marker left out
//   track       16 hex digits: equal for two designs with the same track,
//               whatever else differs
//   closed      whether the track comes back to its start
//   circuitProblem  why it does not; absent for a closed circuit
//   tiles       the width and length of the track's box
//   minHeightLandSteps, maxHeightLandSteps  from the start's height
// A field the design does not have (laps on a coaster) is absent, never
// left out, so that records read as rows.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "design/design_view.h"
#include "report/design_statistics.h"
#include "report/statistics_fields.h"
#include "rules/game_editions.h"

namespace rw {

struct TrackWalk;

// What a front says beside statistics that statisticsBeforeTrackChange marks.
inline constexpr std::string_view StatisticsBeforeTrackChange =
    "The statistics were recorded before the track changed; the game measures the ride again when it is tested.";

struct DesignRecord {
    DesignStatistics statistics;
    EditionJudgement edition;
    bool statisticsBeforeTrackChange = false;
    std::size_t elements = 0;
    char track[17] = {};
    bool closed = false;
    std::string circuitProblem;
    int width = 0, length = 0;
    int minHeight = 0, maxHeight = 0; // the walk's units, 16 to a land step
};

// The design as stored. With walk, the walk a caller has made already (for a
// picture); without, only the measure of the track, which is cheaper.
DesignRecord readDesignRecord(DesignView design);
DesignRecord readDesignRecord(DesignView design, const TrackWalk& walk);

// One field of the record, or one part of a code or of the tiles (KEY.part).
struct RecordField {
    std::string_view key;
    FieldKind kind;
    const StatisticsField* statistic; // read from the statistics, or
    FieldValue (*read)(const DesignRecord&);
    // Texts that order by their place here rather than alphabetically (the
    // game's editions in release order); empty for every other field.
    std::span<const std::string_view> ranks;
    std::string_view rankWords; // what one of them is, for a message naming another: "an edition"
};

std::span<const RecordField> designRecordFields();
// The field of that key, or null.
const RecordField* designRecordField(std::string_view key);
FieldValue recordValue(const RecordField& field, const DesignRecord& record);

} // namespace rw
