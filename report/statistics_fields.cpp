#include "report/statistics_fields.h"

#include "rules/ride_names.h"

namespace rw {

std::vector<StatisticsField> statisticsFields(const DesignStatistics& s)
{
    using Speed = DesignStatistics::SpeedMeaning;
    const std::string_view speedKey = s.speedMeaning() == Speed::MaxGuests ? "maxGuests"
                                      : s.speedMeaning() == Speed::Laps    ? "laps"
                                                                           : "speedMph";
    auto whole = [](std::string_view key, long long value) { return StatisticsField{key, value}; };
    auto decimal = [](std::string_view key, double value) { return StatisticsField{key, value}; };
    auto text = [](std::string_view key, std::string value) { return StatisticsField{key, std::move(value)}; };
    return {
        text("layout", s.isExpansionLayout() ? "expansion" : "original"),
        whole("rideTypeCode", s.rideType),
        text("rideType", rideTypeName(s.rideType)),
        whole("vehicleCode", s.vehicleType),
        text("vehicle", vehicleName(s.vehicleType)),
        whole("modeCode", s.operatingMode),
        text("mode", opModeName(s.operatingMode)),
        whole("colourScheme", s.colourScheme()),
        whole("trains", s.trainCount),
        whole("carsPerTrain", s.carsPerTrain),
        whole(speedKey, s.speedShown()),
        whole("maxSpeedMph", s.maxSpeedMph()),
        whole("averageSpeedMph", s.averageSpeedMph()),
        whole("rideLengthFeet", s.rideLengthFeet()),
        decimal("positiveG", s.positiveGForce()),
        decimal("negativeG", s.negativeGForce()),
        decimal("lateralG", s.lateralGForce()),
        whole("inversions", s.inversions),
        whole("drops", s.drops),
        whole("highestDropFeet", s.highestDropFeet()),
        decimal("excitement", s.excitementRating()),
        decimal("intensity", s.intensityRating()),
        decimal("nausea", s.nauseaRating()),
    };
}

} // namespace rw
