/*
 * Sorts element codes into the kinds a player would count, by expanding a short list of code
 * ranges into a table with one entry per code. The expansion runs while compiling and refuses a
 * list that overlaps, leaves a gap or runs past code 254, so such an edit to the ranges stops the
 * build. A lookup is then a single index.
 */
#include "track/piece_kinds.h"

#include <array>
#include <stdexcept>

namespace rw {

namespace {

// One run of codes, both ends included: first 1 and last 3 cover 1, 2 and 3. Several runs may
// carry the same kind when its codes are not neighbours, as "slope" does for 4, 6, 9 to 10, 12 and
// 15.
struct KindRange {
    std::uint8_t first;
    std::uint8_t last;
    PieceKind kind;
};

// Grouped by what a player sees on the track; the left and right, up and
// down forms of a piece are one kind.
constexpr KindRange KindRanges[] = {
    {0, 0, {"flat piece", "flat pieces"}},
    {1, 3, {"station", "stations"}},
    {4, 4, {"slope", "slopes"}},
    {5, 5, {"steep slope", "steep slopes"}},
    {6, 6, {"slope", "slopes"}},
    {7, 8, {"steep slope", "steep slopes"}},
    {9, 10, {"slope", "slopes"}},
    {11, 11, {"steep slope", "steep slopes"}},
    {12, 12, {"slope", "slopes"}},
    {13, 14, {"steep slope", "steep slopes"}},
    {15, 15, {"slope", "slopes"}},
    {16, 17, {"turn", "turns"}},
    {18, 21, {"bank", "banks"}},
    {22, 23, {"banked turn", "banked turns"}},
    {24, 33, {"bank", "banks"}},
    {34, 37, {"sloped turn", "sloped turns"}},
    {38, 39, {"S-bend", "S-bends"}},
    {40, 41, {"vertical loop", "vertical loops"}},
    {42, 43, {"turn", "turns"}},
    {44, 45, {"banked turn", "banked turns"}},
    {46, 49, {"sloped turn", "sloped turns"}},
    {50, 51, {"turn", "turns"}},
    {52, 55, {"twist", "twists"}},
    {56, 57, {"half loop", "half loops"}},
    {58, 61, {"corkscrew", "corkscrews"}},
    {62, 65, {"steep slope", "steep slopes"}},
    {66, 67, {"tower piece", "tower pieces"}},
    {68, 86, {"covered piece", "covered pieces"}},
    {87, 94, {"half helix", "half helices"}},
    {95, 98, {"steep turn", "steep turns"}},
    {99, 99, {"brakes", "brakes"}},
    {100, 100, {"booster", "boosters"}},
    {101, 101, {"maze piece", "maze pieces"}},
    {102, 109, {"quarter helix", "quarter helices"}},
    {110, 111, {"banked slope", "banked slopes"}},
    {112, 112, {"waterfall", "waterfalls"}},
    {113, 113, {"rapids", "rapids"}},
    {114, 114, {"on-ride photo section", "on-ride photo sections"}},
    {115, 116, {"banked slope", "banked slopes"}},
    {117, 117, {"water splash", "water splashes"}},
    {118, 119, {"long steep slope", "long steep slopes"}},
    {120, 120, {"whirlpool", "whirlpools"}},
    {121, 122, {"long steep slope", "long steep slopes"}},
    {123, 123, {"cable lift hill", "cable lift hills"}},
    {124, 125, {"reverse freefall piece", "reverse freefall pieces"}},
    {126, 131, {"vertical piece", "vertical pieces"}},
    {132, 132, {"brake for drop", "brakes for drop"}},
    {133, 140, {"turn to or from a diagonal", "turns to and from diagonals"}},
    {141, 171, {"diagonal piece", "diagonal pieces"}},
    {172, 172, {"log flume reverser", "log flume reversers"}},
    {173, 173, {"spinning tunnel", "spinning tunnels"}},
    {174, 177, {"barrel roll", "barrel rolls"}},
    {178, 181, {"banked sloped turn", "banked sloped turns"}},
    {182, 182, {"powered lift", "powered lifts"}},
    {183, 186, {"large half loop", "large half loops"}},
    {187, 190, {"flyer twist", "flyer twists"}},
    {191, 192, {"flyer half loop", "flyer half loops"}},
    {193, 196, {"flyer corkscrew", "flyer corkscrews"}},
    {197, 198, {"heartline transfer", "heartline transfers"}},
    {199, 200, {"heartline roll", "heartline rolls"}},
    {201, 205, {"mini golf hole", "mini golf holes"}},
    {206, 208, {"quarter loop", "quarter loops"}},
    {209, 210, {"curved lift hill", "curved lift hills"}},
    {211, 212, {"reverser", "reversers"}},
    {213, 215, {"air thrust piece", "air thrust pieces"}},
    {216, 216, {"block brakes", "block brakes"}},
    {217, 224, {"banked sloped turn", "banked sloped turns"}},
    {225, 248, {"banked slope", "banked slopes"}},
    {249, 252, {"vertical turn", "vertical turns"}},
    {253, 254, {"quarter loop", "quarter loops"}},
};

// Since the result initialises a constexpr variable, a throw reached here is a compile error, not
// an exception at run time. A reversed range, say first 9 and last 7, fills nothing, and its codes
// then show up as left out unless other rows cover them. The order of the rows does not matter, as
// no code may be given twice.
constexpr std::array<PieceKind, 255> kindTable()
{
    std::array<PieceKind, 255> table{};
    // Kept apart from the table so that a code counts as given whatever words its kind holds, even
    // empty ones.
    std::array<bool, 255> given{};
    for (const KindRange& range : KindRanges)
        for (unsigned code = range.first; code <= range.last; ++code) {
            // The size is tested first, so given is not indexed past its end. A range ending at
            // 255 fails here, as 255 entries hold codes 0 to 254.
            if (code >= table.size() || given[code])
                throw std::invalid_argument("piece kinds: a code given twice or past the table");
            given[code] = true;
            table[code] = range.kind;
        }
    for (const bool g : given)
        if (!g)
            throw std::invalid_argument("piece kinds: a code left out");
    return table;
}

constexpr std::array<PieceKind, 255> KindTable = kindTable();

} // namespace

// 255 is the one value of the code's type that fails the test. The kinds view string literals, so
// a returned copy stays valid for the whole run.
PieceKind pieceKind(std::uint8_t code) { return code < KindTable.size() ? KindTable[code] : PieceKind{}; }

} // namespace rw
