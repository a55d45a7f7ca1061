/*
 * Copies a design's stored statistics into a plain struct, then derives the displayed figures from
 * that copy on request. Conversion happens only in the member functions, so the fields keep the
 * stored units, apart from two counts masked as they are read. The ride type must be read along
 * with the speed setting, since it decides how that setting is interpreted.
 */
#include "report/design_statistics.h"

#include "design/track_design.h"
#include "report/statistics_report.h"
#include "rules/game_codes.h"

namespace rw {

namespace {

// Stored 67 gives 670, shown as 6.70; an unrated 0 gives 10, the same as a stored 1.
int ratingHundredths(std::uint8_t tenths) { return tenths == 0 ? 10 : tenths * 10; }

} // namespace

DesignStatistics readStatistics(DesignView design)
{
    DesignStatistics s;
    s.rideType = design.byte(offset::RideType);
    s.vehicleType = design.byte(offset::VehicleType);
    s.operatingMode = design.byte(offset::OperatingMode);
    s.flags = design.byte(offset::DesignFlags);
    s.trainCount = design.byte(offset::TrainCount);
    s.carsPerTrain = design.byte(offset::CarsPerTrain);
    s.speedSetting = design.byte(offset::SpeedSetting);
    s.maxSpeed = design.byte(offset::MaxSpeed);
    s.averageSpeed = design.byte(offset::AverageSpeed);
    s.rideLength = design.word(offset::RideLength);
    s.positiveG = design.byte(offset::PositiveG);
    s.negativeG = design.byte(offset::NegativeG);
    s.lateralG = design.byte(offset::LateralG);
    // The top three bits are not part of the count: 0xE3 gives 3.
    s.inversions = design.byte(offset::Inversions) & 0x1F;
    // Here the count is six bits wide, so 0xC5 gives 5.
    s.drops = design.byte(offset::Drops) & 0x3F;
    s.highestDrop = design.byte(offset::HighestDrop);
    s.excitement = design.byte(offset::Excitement);
    s.intensity = design.byte(offset::Intensity);
    s.nausea = design.byte(offset::Nausea);
    return s;
}

DesignStatistics::SpeedMeaning DesignStatistics::speedMeaning() const
{
    if (rideType == ride::HedgeMaze || rideType == ride::SpiralSlide)
        return SpeedMeaning::MaxGuests;
    if (rideType == ride::GoKarts)
        return SpeedMeaning::Laps;
    // Any ride type not listed above falls through to a speed.
    return SpeedMeaning::Mph;
}

int DesignStatistics::speedShown() const
{
    // Guest and lap counts must bypass the mph conversion, which would change the number.
    return speedMeaning() == SpeedMeaning::Mph ? byteToMph(speedSetting) : speedSetting;
}

int DesignStatistics::maxSpeedMph() const { return byteToMph(maxSpeed); }
int DesignStatistics::averageSpeedMph() const { return byteToMph(averageSpeed); }
int DesignStatistics::rideLengthFeet() const { return lengthToFeet(rideLength); }
int DesignStatistics::highestDropFeet() const { return dropToFeet(highestDrop); }

int DesignStatistics::negativeGHundredths() const
{
    // The magnitude of the signed byte, within the byte: -128 shows as 128.
    const int magnitude = negativeG & 0x80 ? 256 - negativeG : negativeG;
    // One unit is 32 hundredths: stored 0xFB (-5) has magnitude 256 - 251 = 5 and gives 160.
    return magnitude * 32;
}

int DesignStatistics::excitementHundredths() const { return ratingHundredths(excitement); }
int DesignStatistics::intensityHundredths() const { return ratingHundredths(intensity); }
int DesignStatistics::nauseaHundredths() const { return ratingHundredths(nausea); }

} // namespace rw
