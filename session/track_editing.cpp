/*
 * Decides which pieces may stand at a place in a track, and describes the state of a whole track.
 * trackRulesFor gathers what the ride type allows, widened by the pieces in heldByGame, and the
 * checks take that TrackRules as given. refusalAt and offersAt both find the place's neighbours
 * and hand over to judge, where an empty string means the piece may go there; trackRefusal applies
 * the ride's limits to a finished track without looking at joins. trackState walks the track for
 * closure and overlaps, and trackStateLines puts the result into words.
 */
#include "session/track_editing.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "design/track_elements.h"
#include "rules/element_ride_type_matrix.h"
#include "rules/game_codes.h"
#include "rules/ride_names.h"
#include "rules/ride_type_table.h"
#include "rules/track_height_range.h"
#include "track/piece_joins.h"
#include "track/track_geometry.h"

namespace rw {

namespace {

bool isStationCode(std::uint8_t code) { return code >= 1 && code <= 3; }

// The pieces on either side of a place, or nothing at an open end. A closed
// circuit has no ends: its first piece follows its last.
struct Neighbours {
    std::optional<std::size_t> before, after;
};

// An insert at position goes in front of the piece now there, so that piece becomes the one after;
// a replace takes the piece's own place, so the one after is at position + 1. On a closed track of
// 4 pieces, replacing the last (position 3) gives before 2 and after 0, and inserting at 4 gives
// before 3 and after 0.
Neighbours neighboursOf(std::span<const TrackElement> track, std::size_t position, PlaceKind kind, bool closed)
{
    Neighbours n;
    const std::size_t count = track.size();
    if (position > 0)
        n.before = position - 1;
    const std::size_t next = kind == PlaceKind::Insert ? position : position + 1;
    if (next < count)
        n.after = next;
    // Replacing the one piece of a track leaves it no neighbour but itself.
    const bool wraps = closed && count > (kind == PlaceKind::Replace ? 1u : 0u);
    if (wraps && !n.before)
        n.before = count - 1;
    if (wraps && !n.after)
        n.after = 0;
    return n;
}

std::string endWords(TrackElement element) { return trackEndWords(*endOf(element)); }
std::string startWords(TrackElement element) { return trackEndWords(*startOf(element)); }

std::string rideWords(const TrackRules& rules) { return "the " + rideTypeName(rules.rideType); }

// The track with element at the place.
std::vector<TrackElement> placed(std::span<const TrackElement> track, std::size_t position, PlaceKind kind,
                                 TrackElement element)
{
    std::vector<TrackElement> out(track.begin(), track.end());
    if (kind == PlaceKind::Insert)
        out.insert(out.begin() + std::ptrdiff_t(position), element);
    else
        out[position] = element;
    return out;
}

// A comma goes in wherever the digits still to come are a multiple of three: in 12345 that is at i
// = 2, giving "12,345".
std::string thousands(std::size_t n)
{
    const std::string digits = std::to_string(n);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text.push_back(',');
        text.push_back(digits[i]);
    }
    return text;
}

// A track the game saved may be taller than the ride's limit; taking the larger of the two lets it
// be edited up to the height it already has.
int heightAllowance(const TrackRules& rules) { return std::max(rules.heightLimit, rules.heldHeightRange); }

// Holds a reference and a view, not copies, so it must not outlive the rules and track it was made
// from.
struct PlaceContext {
    const TrackRules& rules;
    std::span<const TrackElement> track;
    std::size_t position;
    PlaceKind kind;
    Neighbours neighbours;
};

// Why element may not go at the place, or empty; the checks in the order a
// player can act on them: the joins, the ride type, the height.
std::string judge(const PlaceContext& c, TrackElement element)
{
    // Must come before the join checks, whose refusals read the element's own start and end.
    if (!pieceJoin(element.code) || !pieceShape(element.code))
        return "it is not a track piece";
    // A replace leaves the number of pieces unchanged, so it is allowed even in a full design.
    if (c.kind == PlaceKind::Insert && c.track.size() >= c.rules.room)
        return "the design has no room for another piece (" + thousands(c.rules.room) + " at most)";
    if (c.neighbours.before) {
        const TrackElement before = c.track[*c.neighbours.before];
        if (!joins(before, element))
            return "it does not join the piece before it, " + pieceWords(*c.neighbours.before, before.code)
                 + ": that ends " + endWords(before) + ", this starts " + startWords(element);
    }
    if (c.neighbours.after) {
        const TrackElement after = c.track[*c.neighbours.after];
        if (!joins(element, after))
            return "the piece after it, " + pieceWords(*c.neighbours.after, after.code)
                 + ", does not join it: this ends " + endWords(element) + ", that starts " + startWords(after);
    }
    if (!rideTakesPiece(c.rules, element.code))
        return rideWords(c.rules) + " does not take it";
    if ((element.flags & ChainLiftBit) && !rideTakesChainLift(c.rules, element.code))
        return rideWords(c.rules) + " takes no chain lift on it";
    if ((element.flags & InvertedBit) && !rideTakesInverted(c.rules))
        return rideWords(c.rules) + " builds no piece inverted";
    // One piece can shift the height of those after it, so the range is measured over a copy of
    // the whole track with the element in place.
    const int range = trackHeightRange(placed(c.track, c.position, c.kind, element));
    if (range > heightAllowance(c.rules))
        return "the track would span " + std::to_string(range) + " height units, more than the "
             + std::to_string(heightAllowance(c.rules)) + " " + rideWords(c.rules) + " allows";
    return {};
}

std::string tilesWords(int n) { return std::to_string(n) + (n == 1 ? " tile" : " tiles"); }

// A land step is 16 units and is told in halves of 8: 24 gives "1.5 land steps", 16 gives "1 land
// step", and 20, no multiple of 8, gives "20 height units". The sign is dropped; the caller adds
// up or down.
std::string landStepWords(int units)
{
    const int halves = std::abs(units) / 8;
    std::string text = std::to_string(halves / 2) + (halves % 2 ? ".5" : "");
    if (units % 8)
        return std::to_string(std::abs(units)) + " height units";
    return text + (halves == 2 ? " land step" : " land steps");
}

// Says how the track's end misses its start. A walk that broke off has no end to measure, so its
// own problem is told instead. With a station first, endX -2, endY 1, endZ 24 and endHeading 1
// give "ends 2 tiles short and 1 tile right of the station, 1.5 land steps up, facing right".
std::string missingWords(const TrackWalk& walk, std::span<const TrackElement> track)
{
    if (!walk.reachedEnd || track.empty())
        return walk.problem;
    const std::string from = isStationCode(track.front().code) ? "the station" : "the start of the track";
    std::vector<std::string> parts;
    std::string where;
    const int ahead = walk.endX, right = walk.endY;
    if (ahead != 0)
        // An end before the station's start has not come round far enough:
        // "short of" it reads where "behind of" would not.
        where = tilesWords(std::abs(ahead)) + (ahead > 0 ? " ahead" : " short");
    if (right != 0)
        where += (where.empty() ? "" : " and ") + tilesWords(std::abs(right)) + (right > 0 ? " right" : " left");
    parts.push_back(where.empty() ? "ends at " + from : "ends " + where + " of " + from);
    if (walk.endZ != 0)
        parts.push_back(landStepWords(walk.endZ) + (walk.endZ > 0 ? " up" : " down"));
    // Diagonal headings have to be caught first, because facing has entries for headings 0 to 3
    // alone.
    if (walk.endHeading >= 4)
        parts.push_back("on a diagonal");
    else if (walk.endHeading != 0) {
        static const char* const facing[] = {"", "facing right", "facing back", "facing left"};
        parts.push_back(facing[walk.endHeading]);
    }
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

} // namespace

// Indexes count from 0 but are told from 1, so index 0 reads "piece 1"; a code without a name is
// told by its number.
std::string pieceWords(std::size_t index, std::uint8_t code)
{
    const std::string_view name = pieceName(code);
    return "piece " + std::to_string(index + 1) + " ("
         + (name.empty() ? "code " + std::to_string(code) : std::string(name)) + ")";
}

TrackRules trackRulesFor(DesignView design, std::span<const TrackElement> heldByGame)
{
    TrackRules rules;
    rules.rideType = design.rideType();
    // The place in RideTypeList also indexes RideTypeHeightLimit, so the two must keep the same
    // order. A ride type not in the list leaves position empty, and then the held pieces alone are
    // taken.
    const auto at = std::find(RideTypeList.begin(), RideTypeList.end(), rules.rideType);
    if (at != RideTypeList.end()) {
        rules.position = std::size_t(at - RideTypeList.begin());
        rules.heightLimit = RideTypeHeightLimit[*rules.position];
    }
    // Pieces the design already holds are allowed whatever the tables say. Chain lifts are noted
    // per code, while a single inverted piece allows inversion for the whole ride.
    for (const TrackElement element : heldByGame) {
        rules.held.set(element.code);
        if (element.flags & ChainLiftBit)
            rules.heldWithChain.set(element.code);
        rules.heldInverted = rules.heldInverted || (element.flags & InvertedBit);
    }
    if (!heldByGame.empty())
        rules.heldHeightRange = trackHeightRange(heldByGame);
    rules.trainRunsBack = modeRunsTrainBack(design.operatingMode());
    rules.room = elementRoom(design);
    return rules;
}

bool rideTakesPiece(const TrackRules& rules, std::uint8_t code)
{
    if (rules.held.test(code))
        return true;
    return rules.position && rideTypeTakes(*rules.position, {code, 0});
}

// Having the piece in the design without a chain is not enough here: heldWithChain is set just for
// codes that were seen carrying one.
bool rideTakesChainLift(const TrackRules& rules, std::uint8_t code)
{
    if (rules.heldWithChain.test(code))
        return true;
    return rules.position && rideTypeTakes(*rules.position, {code, ChainLiftBit});
}

bool rideTakesInverted(const TrackRules& rules)
{
    if (rules.heldInverted)
        return true;
    // Without an inverted piece in the design, the ride qualifies if it takes some piece that ends
    // upside down, since whatever follows that piece has to be inverted.
    for (unsigned code = 0; code < 255; ++code) {
        const PieceJoin* row = pieceJoin(std::uint8_t(code));
        // A loop turns over and back within itself: only a piece that leaves
        // the track upside down needs inverted pieces after it.
        if (row && row->rollEnd == TrackRoll::UpsideDown && rideTakesPiece(rules, std::uint8_t(code)))
            return true;
    }
    return false;
}

std::string refusalAt(const TrackRules& rules, std::span<const TrackElement> track, std::size_t position,
                      PlaceKind kind, TrackElement element)
{
    // An insert may also go behind the last piece: with 3 pieces, positions 0 to 3 are valid for
    // an insert and 0 to 2 for a replace.
    const std::size_t limit = kind == PlaceKind::Insert ? track.size() : track.size() - 1;
    // On an empty track size() - 1 wraps round to the largest value, so the position test lets a
    // replace through and the test for empty has to stop it.
    if (position > limit || (kind == PlaceKind::Replace && track.empty()))
        return "the track has no piece " + std::to_string(position + 1);
    // Closure is that of the track before the change, which decides whether the first and last
    // pieces count as neighbours.
    const bool closed = walkTrack(track).closed;
    return judge({rules, track, position, kind, neighboursOf(track, position, kind, closed)}, element);
}

PlaceOffers offersAt(const TrackRules& rules, std::span<const TrackElement> track, std::size_t position,
                     PlaceKind kind)
{
    PlaceOffers offers;
    const std::size_t limit = kind == PlaceKind::Insert ? track.size() : track.size() - 1;
    // A place that does not exist gives empty lists, without a reason; refusalAt gives the reason
    // in words.
    if (position > limit || (kind == PlaceKind::Replace && track.empty()))
        return offers;
    const bool closed = walkTrack(track).closed;
    const PlaceContext context{rules, track, position, kind, neighboursOf(track, position, kind, closed)};
    // Worked out once, as it may search the codes, and it spares a second judgement per code on
    // rides that build nothing inverted.
    const bool invertible = rideTakesInverted(rules);
    std::vector<std::pair<std::uint8_t, TrackElement>> offered; // ordered by (build order, code)
    for (unsigned code = 0; code < 255; ++code) {
        const TrackElement plain{std::uint8_t(code), 0};
        std::string why = judge(context, plain);
        // A code is tried inverted just when it is refused upright, so it is offered in one form
        // at most. If both fail, the reason kept is the one for the upright piece. Chain lifts are
        // not tried, so no offered element carries ChainLiftBit.
        if (!why.empty() && invertible) {
            const TrackElement inverted{std::uint8_t(code), InvertedBit};
            if (judge(context, inverted).empty()) {
                offered.push_back({std::uint8_t(buildOrder(std::uint8_t(code))), inverted});
                continue;
            }
        }
        if (why.empty())
            offered.push_back({std::uint8_t(buildOrder(std::uint8_t(code))), plain});
        else
            offers.refused.push_back({std::uint8_t(code), std::move(why)});
    }
    // Codes were added in rising order, and the stable sort keeps that order among pieces of equal
    // build order.
    std::stable_sort(offered.begin(), offered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : offered)
        offers.offered.push_back(entry.second);
    return offers;
}

// Stops at the first piece the ride does not take and names it; the height is measured after every
// piece has passed. Joins and room are not looked at, so an empty result does not mean the track
// is joined up.
std::string trackRefusal(const TrackRules& rules, std::span<const TrackElement> track)
{
    for (std::size_t i = 0; i < track.size(); ++i) {
        const TrackElement element = track[i];
        std::string why;
        if (!pieceJoin(element.code) || !pieceShape(element.code))
            why = "it is not a track piece";
        else if (!rideTakesPiece(rules, element.code))
            why = rideWords(rules) + " does not take it";
        else if ((element.flags & ChainLiftBit) && !rideTakesChainLift(rules, element.code))
            why = rideWords(rules) + " takes no chain lift on it";
        else if ((element.flags & InvertedBit) && !rideTakesInverted(rules))
            why = rideWords(rules) + " builds no piece inverted";
        if (!why.empty())
            return pieceWords(i, element.code) + ": " + why;
    }
    const int range = trackHeightRange(track);
    if (range > heightAllowance(rules))
        return "the track spans " + std::to_string(range) + " height units, more than the "
             + std::to_string(heightAllowance(rules)) + " " + rideWords(rules) + " allows";
    return {};
}

TrackState trackState(DesignView design, bool trainRunsBack)
{
    const std::vector<TrackElement> track = trackElements(design);
    return trackState(track, elementRoom(design), trainRunsBack);
}

TrackState trackState(std::span<const TrackElement> track, std::size_t room, bool trainRunsBack)
{
    TrackState state;
    const TrackWalk walk = walkTrack(track);
    state.closed = walk.closed;
    state.shuttle = isShuttleTrack(walk, trainRunsBack);
    if (!state.complete())
        state.missing = missingWords(walk, track);
    state.pieces = track.size();
    state.room = room;
    state.station = std::any_of(track.begin(), track.end(), [](TrackElement e) { return isStationCode(e.code); });
    // joinsNext gets one entry per piece. The last piece is compared with the first when the
    // circuit is closed; on an open track its entry is false.
    for (std::size_t i = 0; i < track.size(); ++i) {
        const bool last = i + 1 == track.size();
        state.joinsNext.push_back(last ? state.closed && joins(track[i], track[0]) : joins(track[i], track[i + 1]));
    }

    // Pieces that follow each other share the tile where one hands over to
    // the other; only pieces further apart can be in each other's way.
    std::map<std::pair<int, int>, std::vector<std::pair<std::size_t, int>>> onTile;
    // Lists, for each tile of the plan, the pieces that cover it and their heights there, so that
    // pieces are compared only with others on the same tile.
    for (std::size_t p = 0; p < walk.pieces.size(); ++p)
        for (const PlanTile& tile : walk.tilesOf(walk.pieces[p]))
            onTile[{tile.x, tile.y}].push_back({p, tile.z});
    const std::size_t n = walk.pieces.size();
    std::map<std::pair<std::size_t, std::size_t>, PlanTile> found;
    for (const auto& [xy, held] : onTile)
        for (std::size_t i = 0; i < held.size() && !state.moreOverlaps; ++i)
            for (std::size_t j = i + 1; j < held.size(); ++j) {
                auto [a, za] = held[i];
                auto [b, zb] = held[j];
                // One piece can cover the same tile more than once, and that is no overlap.
                if (a == b)
                    continue;
                if (a > b) {
                    std::swap(a, b);
                    std::swap(za, zb);
                }
                // On a closed circuit the first and last pieces follow each other too: with 20
                // pieces, 0 and 19 are neighbours.
                const bool neighbours = b == a + 1 || (walk.closed && a == 0 && b + 1 == n);
                if (neighbours || std::abs(za - zb) >= OverlapClearance)
                    continue;
                // The limit counts pairs, not tiles: a pair already found may turn up on further
                // tiles, and just a new pair beyond the limit sets moreOverlaps, which also ends
                // the two outer loops' work.
                if (found.size() == MostOverlapsTold && !found.count({a, b})) {
                    state.moreOverlaps = true;
                    break;
                }
                // try_emplace keeps the first tile found for a pair, with the lower of the two
                // heights. The map's order then lists overlaps by first piece, then second.
                found.try_emplace({a, b}, PlanTile{xy.first, xy.second, std::min(za, zb), false});
            }
    for (const auto& [pair, tile] : found)
        state.overlaps.push_back({pair.first, pair.second, tile});
    return state;
}

std::vector<std::string> trackStateLines(const TrackState& state)
{
    std::vector<std::string> lines;
    // missing is used just when the track is neither closed nor a shuttle. A closed track of 1204
    // pieces with a station and room for 50 more reads "closed circuit; 1,204 pieces, room for 50
    // more, a station".
    std::string first = state.closed ? "closed circuit" : state.shuttle ? "shuttle track" : "not a circuit (" + state.missing + ")";
    first += "; " + thousands(state.pieces) + (state.pieces == 1 ? " piece" : " pieces") + ", room for "
           + thousands(state.spaceLeft()) + " more, " + (state.station ? "a station" : "no station");
    lines.push_back(std::move(first));
    for (const TrackOverlap& overlap : state.overlaps)
        lines.push_back("pieces " + std::to_string(overlap.first + 1) + " and " + std::to_string(overlap.second + 1)
                        + " overlap on one tile");
    if (state.moreOverlaps)
        lines.push_back("and more pieces overlap");
    return lines;
}

} // namespace rw
