#pragma once

// What may be built at a place on a design's track, and what the track is
// after each edit: the rules the editing commands follow and the state a
// front shows beside the track.
//
// A piece may go at a place when it joins the pieces on both sides of it
// (track/piece_joins.h), the design's ride type takes it (the rules' ride
// type table; a design the game saved also takes every piece it already
// held, since the game built them as that ride type) and the track stays
// within the ride type's height range.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "design/design_view.h"
#include "track/track_walk.h"

namespace rw {

struct TrackRules {
    std::uint8_t rideType = 0;
    // The ride type's place in the rules' ride type table; nothing for a
    // ride type the table does not list (it takes only what it held).
    std::optional<std::size_t> position;
    int heightLimit = 0;
    // Pieces the game built as this ride type, and those it built with the
    // chain lift: a design the game saved holds only what its ride type may.
    std::bitset<256> held;
    std::bitset<256> heldWithChain;
    bool heldInverted = false;
    int heldHeightRange = 0;
    bool trainRunsBack = false;
    std::size_t room = 0; // the most elements the layout holds
};

// The rules for design's ride type. heldByGame: the track the game saved,
// for a design it saved (design/design_file.h's DesignOrigin), or nothing.
TrackRules trackRulesFor(DesignView design, std::span<const TrackElement> heldByGame = {});

// Whether the ride type may have the piece at all, with the chain lift, or
// built inverted. A ride type may build a piece inverted when it takes one
// that leaves the track upside down (or the game built it one): only after
// such a piece does an inverted one join.
bool rideTakesPiece(const TrackRules& rules, std::uint8_t code);
bool rideTakesChainLift(const TrackRules& rules, std::uint8_t code);
bool rideTakesInverted(const TrackRules& rules);

// A place on the track: before the piece at position (Insert; position may
// be the piece count, after the last piece) or in its stead (Replace).
enum class PlaceKind { Insert, Replace };

struct PieceRefusal {
    std::uint8_t code = 0;
    std::string reason; // "it does not join the piece before it (...)"
};

struct PlaceOffers {
    // What may go there, in the construction window's order (straight,
    // turns, slopes, banks, special pieces), each with the flags it needs
    // (inverted, where only the inverted piece joins).
    std::vector<TrackElement> offered;
    // Every other piece, by code, and the first reason it is not offered.
    std::vector<PieceRefusal> refused;
};

PlaceOffers offersAt(const TrackRules& rules, std::span<const TrackElement> track, std::size_t position,
                     PlaceKind kind);

// Why element may not go at the place, in the player's words; empty when it
// may. The element's own flags are judged (its inverted bit, its chain lift).
std::string refusalAt(const TrackRules& rules, std::span<const TrackElement> track, std::size_t position,
                      PlaceKind kind, TrackElement element);

// The first piece of a whole track the ride type may not have, or a height
// it may not reach, as "piece 5 (half loop up): the Wooden Roller Coaster
// does not take it"; empty when it may have all of it. Joins are not judged:
// the pieces are the player's, as a text gave them.
std::string trackRefusal(const TrackRules& rules, std::span<const TrackElement> track);

// Two pieces that do not follow each other on one tile at heights closer
// than OverlapClearance.
inline constexpr int OverlapClearance = 32; // units of 8: two land steps
inline constexpr std::size_t MostOverlapsTold = 100;

struct TrackOverlap {
    std::size_t first = 0, second = 0; // pieces, counted from 0, first < second
    PlanTile tile;
};

struct TrackState {
    bool closed = false;
    bool shuttle = false; // a shuttle ride's track that need not close, and does not
    // Why the track is not yet a circuit, relative to where it began: "ends
    // 3 tiles left of the station, 1 land step up". Empty when closed or a
    // shuttle's.
    std::string missing;
    // At most MostOverlapsTold pairs, the first found; moreOverlaps says
    // there are others. A track wound round one place puts every piece in
    // every other's way, millions of pairs no one reads.
    std::vector<TrackOverlap> overlaps;
    bool moreOverlaps = false;
    std::size_t pieces = 0;
    std::size_t room = 0; // how many elements the layout holds at most
    bool station = false;
    // For each piece, whether the next one joins it; the last one's next is
    // the first when the track closes, and it is false otherwise.
    std::vector<bool> joinsNext;

    std::size_t spaceLeft() const { return room > pieces ? room - pieces : 0; }
    // The circuit is whole: closed, or a shuttle's track.
    bool complete() const { return closed || shuttle; }
};

TrackState trackState(DesignView design, bool trainRunsBack);
TrackState trackState(std::span<const TrackElement> track, std::size_t room, bool trainRunsBack);

// The state in a line or two for the player: "closed circuit; 6 pieces, room
// for 3,994 more, a station" ("not a circuit (ends ...); ..."), then a line
// for each pair of pieces in each other's way.
std::vector<std::string> trackStateLines(const TrackState& state);

// "piece 4 (left quarter turn 5 tiles)", pieces counted from 1.
std::string pieceWords(std::size_t index, std::uint8_t code);

} // namespace rw
