#pragma once

// Designs as players' collections hold them, made up from a seed so that
// every run measures the same files: closed circuits of 20 to 600 pieces,
// mostly short, in both layouts, each given a ride type, vehicle and mode its
// track allows, with the head bytes and flags the game's own saves carry and
// padded to the sizes it saves. The benchmarks would flatter the code on one
// small design copied many times: a decoder and a hash see the same few
// cache lines, and no file differs in length.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

#include "design/design_view.h"
#include "design/track_codec.h"
#include "design/track_design.h"
#include "rules/choice_lists.h"
#include "rules/game_codes.h"
#include "rules/ride_type_choices.h"
#include "rules/vehicle_mode_choices.h"

namespace rw::bench {

using Bytes = std::vector<std::uint8_t>;
using Random = std::mt19937_64;

inline constexpr std::uint64_t CollectionSeed = 20261217;

// The short wooden coaster the game saved, decoded: its head bytes are what
// every made-up design starts from.
inline const Bytes& gameDesign()
{
    static const Bytes design = [] {
        std::ifstream in(RIDEWRIGHT_TEST_DATA "/wooden-simple.TD4", std::ios::binary);
        if (!in)
            throw std::runtime_error("missing tests/data/wooden-simple.TD4");
        const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return *decodeTrackBytes(file, 1 << 20);
    }();
    return design;
}

inline std::size_t uniform(Random& random, std::size_t low, std::size_t high)
{
    return std::uniform_int_distribution<std::size_t>(low, high)(random);
}

// Most designs players keep are small; a few run to hundreds of pieces.
inline std::size_t pieceCount(Random& random)
{
    const double u = std::uniform_real_distribution<double>(0, 1)(random);
    return 20 + std::size_t(580 * u * u);
}

namespace piece {
inline constexpr std::uint8_t Flat = 0, EndStation = 1, BeginStation = 2, MiddleStation = 3, Up25 = 4,
                              FlatToUp25 = 6, Up25ToFlat = 9, Down25 = 10, FlatToDown25 = 12, Down25ToFlat = 15,
                              LeftQuarterTurn3 = 42, RightQuarterTurn3 = 43;
// What the game's saves set: the lift chain on a climb, and the station's
// mark the saved coaster carries.
inline constexpr std::uint8_t Chain = 0x80, Station = 0x08;
} // namespace piece

// A rectangle of about count pieces that comes back to its start: the
// station on one long side, a hill climbed on a short side and come down on
// the other, four quarter turns of one hand.
inline std::vector<TrackElement> circuit(Random& random, std::size_t count)
{
    const std::size_t half = (std::max<std::size_t>(count, 20) - 4) / 2;
    const std::size_t platforms = uniform(random, 1, std::min<std::size_t>(6, half / 3));
    const std::size_t climb = uniform(random, 0, std::min<std::size_t>(4, half - platforms - 4));
    const std::size_t straights = half - (platforms + 2) - (climb + 2);
    const std::size_t longSide = uniform(random, straights / 2, straights);
    const std::size_t shortSide = straights - longSide;
    const std::uint8_t turn = uniform(random, 0, 1) ? piece::RightQuarterTurn3 : piece::LeftQuarterTurn3;
    const std::uint8_t chain = uniform(random, 0, 1) ? piece::Chain : 0;

    std::vector<TrackElement> track;
    const auto add = [&](std::uint8_t code, std::size_t n, std::uint8_t flags = 0) {
        track.insert(track.end(), n, TrackElement{code, flags});
    };
    add(piece::BeginStation, 1, piece::Station);
    add(piece::MiddleStation, platforms, piece::Station);
    add(piece::EndStation, 1, piece::Station);
    add(piece::Flat, longSide);
    add(turn, 1);
    add(piece::FlatToUp25, 1, chain);
    add(piece::Up25, climb, chain);
    add(piece::Up25ToFlat, 1, chain);
    add(piece::Flat, shortSide);
    add(turn, 1);
    add(piece::Flat, longSide + platforms + 2);
    add(turn, 1);
    add(piece::FlatToDown25, 1);
    add(piece::Down25, climb);
    add(piece::Down25ToFlat, 1);
    add(piece::Flat, shortSide);
    add(turn, 1);
    return track;
}

// One design, decoded: a circuit in either layout (most in the expansion
// pack's, as later saves are), its ride type, vehicle and mode picked at
// random among those its track allows, its statistics and colours varied.
// Left open, the circuit stops short of its start by up to a third of its
// pieces, as most designs players keep do (a ride saved before it was
// finished, a shuttle, a track that ends in a station).
inline Bytes realisticDesign(Random& random, bool open = false)
{
    const bool expansion = uniform(random, 0, 3) != 0;
    const std::size_t trackStart = expansion ? ExpansionTrackDataStart : OriginalTrackDataStart;
    Bytes design(gameDesign().begin(), gameDesign().begin() + std::ptrdiff_t(trackStart));
    design[offset::DesignFlags] = expansion ? ExpansionFormatBit : 0;
    std::vector<TrackElement> track = circuit(random, pieceCount(random));
    if (open)
        track.resize(track.size() - uniform(random, 1, track.size() / 3));
    for (const TrackElement e : track) {
        design.push_back(e.code);
        design.push_back(e.flags);
    }
    design.push_back(TrackEndMarker);
    design.resize(expansion ? 8198 : 8058, 0);

    for (std::size_t at = offset::MaxSpeed; at <= offset::Nausea; ++at)
        design[at] = std::uint8_t(uniform(random, 0, 90));
    design[8] = std::uint8_t(uniform(random, 0, 31));
    design[9] = std::uint8_t(uniform(random, 0, 31));
    design[offset::TrainCount] = std::uint8_t(uniform(random, 1, 4));
    design[offset::CarsPerTrain] = std::uint8_t(uniform(random, 2, 8));

    RideTypeChoiceList rides;
    buildRideTypeChoices(DesignView(design), rides);
    const auto rideCodes = listedCodes(rides);
    if (rideCodes.empty())
        throw std::logic_error("a made-up circuit fits no ride type");
    design[offset::RideType] = rideCodes[uniform(random, 0, rideCodes.size() - 1)];
    VehicleChoiceList vehicles;
    buildVehicleChoices(DesignView(design), vehicles);
    const auto vehicleCodes = listedCodes(vehicles);
    design[offset::VehicleType] =
        vehicleCodes.empty() ? 0 : vehicleCodes[uniform(random, 0, vehicleCodes.size() - 1)];
    OpModeChoiceList modes;
    buildOpModeChoices(DesignView(design), modes);
    design[offset::OperatingMode] = listedOrFirst(modes, mode::ContinuousCircuit);
    return design;
}

// Designs that no run-length coding shrinks: every byte at random.
inline Bytes incompressibleDesign(Random& random, std::size_t size = 8198)
{
    Bytes design(size);
    for (std::uint8_t& b : design)
        b = std::uint8_t(random());
    return design;
}

} // namespace rw::bench
