/*
 * Answers from per-code tables how the track lies at each end of a piece, and so which piece may
 * follow which. Both ends are read from the piece's row, with the roll turned over if the
 * element's inverted bit is set, and two pieces join when the end of one equals the start of the
 * next. The same codes also lead to build order, group and one-word names, and a code past a table
 * gets an empty or fallback answer.
 */
#include "track/piece_joins.h"

#include "platform/letter_case.h"
#include "track/piece_joins_table.h"

namespace rw {

namespace {

// Banked left and banked right stay as they are; upright and upside down change places, so
// applying it twice gives back the first roll.
TrackRoll invertedRoll(TrackRoll roll)
{
    if (roll == TrackRoll::None)
        return TrackRoll::UpsideDown;
    if (roll == TrackRoll::UpsideDown)
        return TrackRoll::None;
    return roll;
}

std::string_view pitchWords(TrackPitch pitch)
{
    switch (pitch) {
    case TrackPitch::None:
        return "level";
    case TrackPitch::Up25:
        return "25 degrees up";
    case TrackPitch::Up60:
        return "60 degrees up";
    case TrackPitch::Up90:
        return "vertical up";
    case TrackPitch::Down25:
        return "25 degrees down";
    case TrackPitch::Down60:
        return "60 degrees down";
    case TrackPitch::Down90:
        return "vertical down";
    case TrackPitch::Tower:
        return "in a tower";
    case TrackPitch::ReverseFreefall:
        return "in a reverse freefall";
    }
    return "";
}

std::string_view rollWords(TrackRoll roll)
{
    switch (roll) {
    case TrackRoll::None:
        return "unbanked";
    case TrackRoll::Left:
        return "banked left";
    case TrackRoll::Right:
        return "banked right";
    case TrackRoll::UpsideDown:
        return "upside down";
    }
    return "";
}

} // namespace

const PieceJoin* pieceJoin(std::uint8_t code)
{
    return code < PieceJoinTable.size() ? &PieceJoinTable[code] : nullptr;
}

std::optional<TrackEnd> startOf(TrackElement element)
{
    const PieceJoin* row = pieceJoin(element.code);
    if (!row)
        return std::nullopt;
    const bool inverted = element.flags & InvertedBit;
    // Only the roll depends on the inverted bit; slope and diagonal come straight from the row. A
    // row that starts unbanked thus starts upside down when inverted.
    return TrackEnd{row->pitchStart, inverted ? invertedRoll(row->rollStart) : row->rollStart, row->diagonalStart};
}

std::optional<TrackEnd> endOf(TrackElement element)
{
    const PieceJoin* row = pieceJoin(element.code);
    if (!row)
        return std::nullopt;
    const bool inverted = element.flags & InvertedBit;
    return TrackEnd{row->pitchEnd, inverted ? invertedRoll(row->rollEnd) : row->rollEnd, row->diagonalEnd};
}

bool joins(TrackElement before, TrackElement next)
{
    const auto end = endOf(before);
    const auto start = startOf(next);
    // Both must hold a value first: two codes without rows give two empty optionals, which would
    // count as equal if compared directly.
    return end && start && *end == *start;
}

BuildOrder buildOrder(std::uint8_t code)
{
    const PieceJoin* row = pieceJoin(code);
    return row ? BuildOrder(row->order) : BuildOrder::Special;
}

std::string_view pieceGroupName(std::uint8_t code)
{
    const PieceJoin* row = pieceJoin(code);
    return row ? PieceGroupNames[row->group] : std::string_view();
}

std::string_view pieceIdentifier(std::uint8_t code)
{
    return code < PieceIdentifierTable.size() ? PieceIdentifierTable[code] : std::string_view();
}

std::optional<std::uint8_t> pieceByIdentifier(std::string_view name)
{
    for (std::size_t code = 0; code < PieceIdentifierTable.size(); ++code)
        if (sameInAnyCase(PieceIdentifierTable[code], name))
            return std::uint8_t(code);
    return std::nullopt;
}

std::string trackEndWords(const TrackEnd& end)
{
    std::string words = std::string(pitchWords(end.pitch)) + ", " + std::string(rollWords(end.roll));
    if (end.diagonal)
        words += ", on a diagonal";
    return words;
}

} // namespace rw
