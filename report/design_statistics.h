#pragma once

// The statistics a design carries, read out of it once. The data members are
// the bytes as the game stores them; the member functions turn them into the
// figures the player is shown, with the same arithmetic as the statistics
// report, so the report's lines and any other presentation of them agree.

#include <cstdint>

#include "design/design_view.h"

namespace rw {

struct DesignStatistics {
    std::uint8_t rideType = 0;
    std::uint8_t vehicleType = 0;
    std::uint8_t operatingMode = 0;
    std::uint8_t flags = 0;
    std::uint8_t trainCount = 0;
    std::uint8_t carsPerTrain = 0;
    std::uint8_t speedSetting = 0;
    std::uint8_t maxSpeed = 0;
    std::uint8_t averageSpeed = 0;
    std::uint16_t rideLength = 0; // game length units
    std::uint8_t positiveG = 0;   // units of 0.32 G
    std::uint8_t negativeG = 0;   // units of 0.32 G, a signed byte kept as stored
    std::uint8_t lateralG = 0;    // units of 0.32 G
    std::uint8_t inversions = 0;  // the low 5 bits of the stored byte
    std::uint8_t drops = 0;       // the low 6 bits of the stored byte
    std::uint8_t highestDrop = 0; // game length units
    std::uint8_t excitement = 0;  // tenths; 0 means unrated
    std::uint8_t intensity = 0;
    std::uint8_t nausea = 0;

    // What the speed setting counts depends on the ride: guests on a maze or
    // a spiral slide, laps on go karts, a speed on everything else.
    enum class SpeedMeaning { Mph, MaxGuests, Laps };
    SpeedMeaning speedMeaning() const;
    // The setting as shown: in mph for a speed, else the stored count.
    int speedShown() const;

    int maxSpeedMph() const;
    int averageSpeedMph() const;
    int rideLengthFeet() const;
    int highestDropFeet() const;

    // G forces in hundredths of a G. The negative one is the magnitude of the
    // signed byte, as the report shows it: stored -10 and 10 both give 320,
    // and -128 gives 4096.
    int positiveGHundredths() const { return positiveG * 32; }
    int negativeGHundredths() const;
    int lateralGHundredths() const { return lateralG * 32; }
    double positiveGForce() const { return positiveGHundredths() / 100.0; }
    double negativeGForce() const { return negativeGHundredths() / 100.0; }
    double lateralGForce() const { return lateralGHundredths() / 100.0; }

    // Ratings in hundredths. The game shows an unrated 0 as 0.10.
    int excitementHundredths() const;
    int intensityHundredths() const;
    int nauseaHundredths() const;
    double excitementRating() const { return excitementHundredths() / 100.0; }
    double intensityRating() const { return intensityHundredths() / 100.0; }
    double nauseaRating() const { return nauseaHundredths() / 100.0; }

    bool isExpansionLayout() const { return (flags & ExpansionFormatBit) != 0; }
    // 0 one colour for all vehicles, 1 a colour per train, 2 a colour per car;
    // 3 has no name (the report shows "?").
    int colourScheme() const { return flags & 0x03; }
};

// Every field is read from the design at its offset; a design cut short
// reads its missing fields as 0.
[[nodiscard]] DesignStatistics readStatistics(DesignView design);

} // namespace rw
