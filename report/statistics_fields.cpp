/*
 * Turns one design's statistics into keyed, typed values through a constant table, where each row
 * pairs a key and a kind with a function that reads the figure on demand. Callers walk the table,
 * call a row's reader with a design, and take the member of the result that the row's kind names.
 * The readers keep no state, so rows can be read in any order and for any number of designs.
 */
#include "report/statistics_fields.h"

#include <array>

#include "report/statistics_report.h"
#include "rules/ride_names.h"

namespace rw {

namespace {

using Speed = DesignStatistics::SpeedMeaning;
using S = const DesignStatistics&;

// Sets only the member for its kind; the others keep their defaults, so reading the wrong member
// yields 0 or empty text, not an error.
FieldValue whole(long long value) { return {.present = true, .whole = value}; }
FieldValue decimal(double value) { return {.present = true, .decimal = value}; }
// Keeps a view, not a copy: the characters must outlive the value, so a temporary string must not
// be passed.
FieldValue text(std::string_view value) { return {.present = true, .text = value}; }
// One stored setting feeds three fields, and the meaning picks which is present: if it is Laps and
// the figure is 3, laps gives 3 while speedMph and maxGuests are absent.
FieldValue speed(S s, Speed meaning) { return s.speedMeaning() == meaning ? whole(s.speedShown()) : FieldValue::absent(); }

constexpr auto W = FieldKind::Whole;
constexpr auto D = FieldKind::Decimal;
constexpr auto T = FieldKind::Text;

// The compiler does not check that a row's kind matches the helper its reader calls, so change
// both together. The readers capture nothing, which lets them convert to plain function pointers.
// The array's size follows from the rows.
const std::array Fields = {
    StatisticsField{"layout", T, [](S s) { return text(s.isExpansionLayout() ? "expansion" : "original"); }},
    StatisticsField{"rideType.code", W, [](S s) { return whole(s.rideType); }},
    StatisticsField{"rideType.name", T, [](S s) { return text(rideTypeNameView(s.rideType)); }},
    StatisticsField{"vehicle.code", W, [](S s) { return whole(s.vehicleType); }},
    StatisticsField{"vehicle.name", T, [](S s) { return text(vehicleNameView(s.vehicleType)); }},
    StatisticsField{"mode.code", W, [](S s) { return whole(s.operatingMode); }},
    StatisticsField{"mode.name", T, [](S s) { return text(opModeNameView(s.operatingMode)); }},
    StatisticsField{"colourScheme.code", W, [](S s) { return whole(s.colourScheme()); }},
    StatisticsField{"colourScheme.name", T, [](S s) { return text(colourSchemeName(s.colourScheme())); }},
    StatisticsField{"trains", W, [](S s) { return whole(s.trainCount); }},
    StatisticsField{"carsPerTrain", W, [](S s) { return whole(s.carsPerTrain); }},
    StatisticsField{"speedMph", W, [](S s) { return speed(s, Speed::Mph); }},
    StatisticsField{"maxGuests", W, [](S s) { return speed(s, Speed::MaxGuests); }},
    StatisticsField{"laps", W, [](S s) { return speed(s, Speed::Laps); }},
    StatisticsField{"maxSpeedMph", W, [](S s) { return whole(s.maxSpeedMph()); }},
    StatisticsField{"averageSpeedMph", W, [](S s) { return whole(s.averageSpeedMph()); }},
    StatisticsField{"rideLengthFeet", W, [](S s) { return whole(s.rideLengthFeet()); }},
    StatisticsField{"positiveG", D, [](S s) { return decimal(s.positiveGForce()); }},
    StatisticsField{"negativeG", D, [](S s) { return decimal(s.negativeGForce()); }},
    StatisticsField{"lateralG", D, [](S s) { return decimal(s.lateralGForce()); }},
    StatisticsField{"inversions", W, [](S s) { return whole(s.inversions); }},
    StatisticsField{"drops", W, [](S s) { return whole(s.drops); }},
    StatisticsField{"highestDropFeet", W, [](S s) { return whole(s.highestDropFeet()); }},
    StatisticsField{"excitement", D, [](S s) { return decimal(s.excitementRating()); }},
    StatisticsField{"intensity", D, [](S s) { return decimal(s.intensityRating()); }},
    StatisticsField{"nausea", D, [](S s) { return decimal(s.nauseaRating()); }},
};

} // namespace

// The span views the static table, so it stays valid until the program ends and callers own
// nothing.
std::span<const StatisticsField> statisticsFields() { return Fields; }

} // namespace rw
