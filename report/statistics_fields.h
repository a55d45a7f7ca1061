#pragma once

// The statistics report as typed fields, for machine-readable output: the
// same figures as the report's lines, in the same order, each under a
// camelCase key that carries its unit, and held as what it is, so that a
// writer emits numbers as numbers and names as strings without parsing text
// back. The list is fixed, so a tool can name its columns and check the
// fields a user asks for before it reads any design.
//
// A code the game stores and the name the report gives it are two fields,
// KEY.code and KEY.name; a JSON writer puts them in one object under KEY.
//
// The keys, in order:
//   layout          "original" or "expansion"
//   rideType        vehicle         mode           (.code and .name)
//   colourScheme    .code 0 one colour, 1 a colour per train, 2 a colour per
//                   car, 3 unnamed; .name as the report words it ("?" for 3)
//   trains          carsPerTrain
//   speedMph        maxGuests       laps           the speed setting: mph on
//                   most rides, guests on a maze or a spiral slide, laps on go
//                   karts; the two that do not apply are absent
//   maxSpeedMph     averageSpeedMph rideLengthFeet
//   positiveG       negativeG       lateralG       in G, two decimals;
//                                   negativeG is the magnitude, as the
//                                   report shows it
//   inversions      drops           highestDropFeet
//   excitement      intensity       nausea         ratings, two decimals (an
//                                                  unrated 0 shows as 0.1)
// Names of codes the game does not know are "ERROR!", as in the report.

#include <span>
#include <string_view>

#include "report/design_statistics.h"

namespace rw {

enum class FieldKind {
    Whole,   // a count, a stored code, mph or feet
    Decimal, // a figure of two decimals, the double nearest hundredths / 100,
             // so the shortest text that reads back the same is the report's
             // figure (3.2 for "3.20")
    Text,    // a name, in English as the report gives it
    Flag,    // yes or no
};

// One field's value for one design. Text refers to static text, so reading
// a design's fields allocates nothing. Every member has a default written
// out, so that a value names only what it has: {.present = true, .whole = 3}.
struct FieldValue {
    bool present = true;    // false: a figure this design does not have (laps on a coaster)
    long long whole = 0;    // Whole, and Flag as 0 or 1
    double decimal = 0;     // Decimal
    std::string_view text{};

    static FieldValue absent() { return {.present = false}; }
};

struct StatisticsField {
    std::string_view key;
    FieldKind kind;
    FieldValue (*read)(const DesignStatistics&);
};

// Every field, in the report's order.
std::span<const StatisticsField> statisticsFields();

} // namespace rw
