#pragma once

// The statistics report as typed values, for machine-readable output: the
// same figures as the report's lines, in the same order, each under a
// camelCase key and held as what it is, so a writer emits numbers as numbers
// and names as strings without parsing text back.
//
// A value is one of
//   long long    a whole number: a stored code, a count, mph or feet;
//   double       a figure of two decimals (G forces, ratings), the double
//                nearest hundredths / 100, so the shortest text that reads
//                back the same is the report's figure (3.2 for "3.20");
//   std::string  a name, in English as the report gives it.
//
// The keys, in order:
//   layout          "original" or "expansion"
//   rideTypeCode    rideType        the stored code and its name
//   vehicleCode     vehicle
//   modeCode        mode
//   colourScheme    0 one colour, 1 a colour per train, 2 a colour per car,
//                   3 unnamed (the report shows "?")
//   trains          carsPerTrain
//   one of          speedMph        the speed setting, on most rides
//                   maxGuests       on a maze or a spiral slide
//                   laps            on go karts
//   maxSpeedMph     averageSpeedMph rideLengthFeet
//   positiveG       negativeG       lateralG (negativeG is the magnitude, as
//                                   the report shows it)
//   inversions      drops           highestDropFeet
//   excitement      intensity       nausea (an unrated 0 shows as 0.1)
// Names of codes the game does not know are "ERROR!", as in the report.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "report/design_statistics.h"

namespace rw {

struct StatisticsField {
    using Value = std::variant<long long, double, std::string>;

    std::string_view key; // refers to static text
    Value value;
};

std::vector<StatisticsField> statisticsFields(const DesignStatistics& statistics);

} // namespace rw
