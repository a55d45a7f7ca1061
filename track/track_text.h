#pragma once

// A track as plain text, one piece a line, for keeping a track in version
// control, sending it in a message or writing one with a script:
//
//   ridewright-track 1
//   # a comment runs from '#' to the end of its line; blank lines are skipped
//   beginStation
//   endStation bits 8
//   flatToUp25 chain
//   up25 chain scheme 2
//   halfLoopUp
//   flat inverted
//
// The first line that is not blank or a comment names the format and its
// version: "ridewright-track 1". Every other line is a piece by its one-word
// name (the names of track/data/elements.csv: flat, endStation,
// leftQuarterTurn5Tiles, ...; any letter case), then its marks in any order,
// each at most once:
//   chain       the chain lift runs over the piece
//   inverted    the piece is built upside down (its bank turns over)
//   scheme N    the piece wears track colour scheme N, 0 to 3 (0 when left out)
//   bits N      the four low bits of the piece's flags, 0 to 15, as the game
//               keeps them for some pieces (a station's number and the
//               terminal station's mark, a brake's speed); 0 when left out
// Each piece must join the one on the line before it (track/piece_joins.h);
// whether the last joins the first is the circuit's business, not the text's.
// Writing gives a header and a line a piece, marks in the order above;
// reading that text gives the same elements back, flag for flag.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_view.h"

namespace rw {

inline constexpr std::string_view TrackTextHeader = "ridewright-track 1";

// The element as one line of the text, without its line end:
// "up25 chain scheme 2".
std::string trackTextLine(TrackElement element);

std::string writeTrackText(std::span<const TrackElement> elements);

struct [[nodiscard]] TrackTextRead {
    std::vector<TrackElement> elements;
    // Empty when the whole text was read; else the first line that could
    // not be, counted from 1, and why, as a sentence for the player.
    std::size_t line = 0;
    std::string problem;
    bool ok() const { return problem.empty(); }
};

TrackTextRead readTrackText(std::string_view text);

} // namespace rw
