#include "rules/blocking_pieces.h"

#include <algorithm>
#include <array>
#include <bitset>

#include "rules/element_ride_type_matrix.h"
#include "rules/ride_type_table.h"
#include "rules/track_height_range.h"
#include "track/piece_kinds.h"
#include "track/track_geometry.h"

namespace rw {

namespace {

using Positions = std::bitset<RideTypePositions>;

// The ride types taking each code, with bit 7 of its flags clear and set:
// asked of every ride type for every piece, a long track took longer to
// explain than to open.
Positions positionsTaking(TrackElement element)
{
    static const auto table = [] {
        std::array<std::array<Positions, 2>, 256> taking{};
        for (std::size_t code = 0; code < 256; ++code)
            for (std::size_t flagged = 0; flagged < 2; ++flagged)
                for (std::size_t p = 0; p < RideTypePositions; ++p)
                    taking[code][flagged][p] = rideTypeTakes(
                        p, TrackElement{std::uint8_t(code), std::uint8_t(flagged ? ElementFlagBit7 : 0)});
        return taking;
    }();
    return table[element.code][(element.flags & ElementFlagBit7) ? 1 : 0];
}

// "3-4, 9" from places counted from 0; long lists end in "and N more".
std::string placeRanges(const std::vector<std::size_t>& places)
{
    constexpr std::size_t MostRanges = 8;
    std::string text;
    std::size_t ranges = 0;
    std::size_t i = 0;
    while (i < places.size()) {
        std::size_t j = i;
        while (j + 1 < places.size() && places[j + 1] == places[j] + 1)
            ++j;
        if (ranges == MostRanges) {
            text += " and ";
            text += std::to_string(places.size() - i);
            text += " more";
            break;
        }
        if (ranges > 0)
            text += ", ";
        text += std::to_string(places[i] + 1);
        if (j > i) {
            text += '-';
            text += std::to_string(places[j] + 1);
        }
        ++ranges;
        i = j + 1;
    }
    return text;
}

std::string pieceNames(const std::vector<std::uint8_t>& codes)
{
    constexpr std::size_t MostNames = 6;
    std::vector<std::uint8_t> distinct;
    for (const std::uint8_t code : codes)
        if (std::find(distinct.begin(), distinct.end(), code) == distinct.end())
            distinct.push_back(code);
    std::string text;
    for (std::size_t i = 0; i < distinct.size() && i < MostNames; ++i) {
        if (i > 0)
            text += ", ";
        const std::string_view name = pieceName(distinct[i]);
        text += name.empty() ? "piece code " + std::to_string(distinct[i]) : std::string(name);
    }
    if (distinct.size() > MostNames)
        text += " and " + std::to_string(distinct.size() - MostNames) + " more kinds";
    return text;
}

// "large half loops, barrel roll": each kind once, in the order the track
// meets them, counted as many when more than one piece is of it. The end
// marker, the one code without a kind, is never a piece of the track.
std::string pieceKinds(const std::vector<std::uint8_t>& codes)
{
    // Few enough for the line to fit under the window's lists.
    constexpr std::size_t MostKinds = 3;
    std::vector<PieceKind> kinds;
    std::vector<std::size_t> counts;
    for (const std::uint8_t code : codes) {
        const PieceKind kind = pieceKind(code);
        const auto found =
            std::find_if(kinds.begin(), kinds.end(), [&](const PieceKind& k) { return k.one == kind.one; });
        if (found == kinds.end()) {
            kinds.push_back(kind);
            counts.push_back(1);
        } else {
            ++counts[std::size_t(found - kinds.begin())];
        }
    }
    std::string text;
    for (std::size_t i = 0; i < kinds.size() && i < MostKinds; ++i) {
        if (i > 0)
            text += ", ";
        text += counts[i] > 1 ? kinds[i].many : kinds[i].one;
    }
    if (kinds.size() > MostKinds) {
        const std::size_t more = kinds.size() - MostKinds;
        text += " and " + std::to_string(more) + (more == 1 ? " more kind" : " more kinds");
    }
    return text;
}

} // namespace

BlockingPieces findBlockingPieces(DesignView design)
{
    BlockingPieces found;
    std::vector<TrackElement> elements;
    std::vector<Positions> taking;
    for (const TrackElement element : design.elements()) {
        elements.push_back(element);
        taking.push_back(positionsTaking(element));
    }

    const auto collect = [&](auto refuses) {
        for (std::size_t i = 0; i < taking.size(); ++i) {
            if (refuses(taking[i])) {
                found.places.push_back(i);
                found.codes.push_back(elements[i].code);
            }
        }
    };

    collect([](const Positions& p) { return p.none(); });
    if (!found.places.empty()) {
        found.cause = BlockingPieces::Cause::NoRideType;
        return found;
    }

    Positions common;
    common.set();
    for (const Positions& p : taking)
        common &= p;
    // Some ride type takes every piece: only the height can stand in the way.
    if (common.any()) {
        const int range = trackHeightRange(design);
        int limit = 0;
        for (std::size_t r = 0; r < RideTypePositions; ++r)
            if (common[r])
                limit = std::max(limit, int(RideTypeHeightLimit[r]));
        if (range > limit) {
            found.cause = BlockingPieces::Cause::Height;
            found.heightRange = range;
            found.heightLimit = limit;
        }
        return found;
    }

    // The player asks why the ride cannot be what it is, so the pieces are
    // those its own ride type refuses; a ride type the list does not have is
    // measured against the one that takes most of the track.
    const auto own = std::find(RideTypeList.begin(), RideTypeList.end(), design.rideType());
    std::size_t reference = std::size_t(own - RideTypeList.begin());
    if (own == RideTypeList.end() || reference == MazePosition) {
        std::array<std::size_t, RideTypePositions> count{};
        for (const Positions& p : taking)
            for (std::size_t r = 0; r < RideTypePositions; ++r)
                count[r] += p[r];
        reference = std::size_t(std::max_element(count.begin(), count.end()) - count.begin());
    }
    collect([&](const Positions& p) { return !p[reference]; });
    found.cause = BlockingPieces::Cause::NotWithTheRest;
    return found;
}

std::vector<std::string> blockingLines(const BlockingPieces& blocking)
{
    using Cause = BlockingPieces::Cause;
    if (blocking.cause == Cause::None)
        return {};
    if (blocking.cause == Cause::Height)
        return {"The track's height range (" + std::to_string(blocking.heightRange)
                + ") is more than any ride type that takes its pieces allows (at most "
                + std::to_string(blocking.heightLimit) + ")."};
    const bool one = blocking.places.size() == 1;
    std::string line = (one ? "Piece " : "Pieces ") + placeRanges(blocking.places) + " ("
                     + pieceNames(blocking.codes) + (one ? ") is listed for no ride type" : ") are listed for no ride type");
    line += blocking.cause == Cause::NoRideType ? "." : " that also takes the rest of the track.";
    return {line};
}

std::string unlistedLine(const BlockingPieces& blocking)
{
    using Cause = BlockingPieces::Cause;
    if (blocking.cause == Cause::None)
        return {};
    if (blocking.cause == Cause::Height)
        return "The track's height range (" + std::to_string(blocking.heightRange)
             + ") is more than Ridewright's tables allow other ride types that take its pieces (at most "
             + std::to_string(blocking.heightLimit) + ")";
    const bool one = blocking.places.size() == 1;
    return (one ? "Piece " : "Pieces ") + placeRanges(blocking.places) + " (" + pieceKinds(blocking.codes)
         + (one ? ") is" : ") are") + " not in Ridewright's tables for other ride types";
}

} // namespace rw
