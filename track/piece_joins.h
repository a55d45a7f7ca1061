#pragma once

// Which piece may follow which: the track's slope, bank and whether it lies
// on a diagonal at each end of a piece. A piece may follow another when the
// first one's end is the second one's start, all three alike. A piece
// built inverted (the inverted bit of its flags) carries the track upside
// down where it would be upright and upright where it would be upside down.
//
// The flags byte of an element: bit 7 the chain lift, bit 6 inverted, bits 4
// and 5 the piece's colour scheme (0 to 3), bits 0 to 3 what the game keeps
// for some pieces (a station's number and whether it is the terminal one, a
// brake's speed).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "design/design_view.h"

namespace rw {

inline constexpr std::uint8_t ChainLiftBit = 0x80;
inline constexpr std::uint8_t InvertedBit = 0x40;
inline constexpr std::uint8_t ColourSchemeBits = 0x30;
inline constexpr int ColourSchemeShift = 4;
inline constexpr std::uint8_t PieceDataBits = 0x0F;

enum class TrackPitch : std::uint8_t { None, Up25, Up60, Up90, Down25, Down60, Down90, Tower, ReverseFreefall };
enum class TrackRoll : std::uint8_t { None, Left, Right, UpsideDown };

// Where the game's construction puts a piece among those it offers.
enum class BuildOrder : std::uint8_t { Straight, Turn, Slope, Bank, Special };

struct PieceJoin {
    TrackPitch pitchStart;
    TrackRoll rollStart;
    TrackPitch pitchEnd;
    TrackRoll rollEnd;
    bool diagonalStart;
    bool diagonalEnd;
    std::uint8_t group;
    std::uint8_t order; // a BuildOrder
    bool liftHill;           // the chain lift may run over it
    bool normalToInversion;  // it turns the track upside down
    bool inversionToNormal;  // it turns the track back upright
};

// The state of the track at one end of a piece.
struct TrackEnd {
    TrackPitch pitch = TrackPitch::None;
    TrackRoll roll = TrackRoll::None;
    bool diagonal = false;

    bool operator==(const TrackEnd&) const = default;
};

// The piece's row; nullptr for a code without one (255, the end marker).
const PieceJoin* pieceJoin(std::uint8_t code);

// The track where the element begins and ends, its inverted bit applied.
// Nothing for a code without a row.
std::optional<TrackEnd> startOf(TrackElement element);
std::optional<TrackEnd> endOf(TrackElement element);

// Whether next may follow before: before's end is next's start.
bool joins(TrackElement before, TrackElement next);

BuildOrder buildOrder(std::uint8_t code);
std::string_view pieceGroupName(std::uint8_t code);

// The piece's one-word name ("leftQuarterTurn5Tiles"), as a track's text
// writes it; empty for a code without one. pieceByIdentifier reads it back
// in any letter case.
std::string_view pieceIdentifier(std::uint8_t code);
std::optional<std::uint8_t> pieceByIdentifier(std::string_view name);

// The track's state in a player's words: "level, unbanked", "25 degrees up,
// banked left, on a diagonal".
std::string trackEndWords(const TrackEnd& end);

} // namespace rw
