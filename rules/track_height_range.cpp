#include "rules/track_height_range.h"

#include "rules/element_heights.h"

namespace rw {

namespace {

// floor(halves / 2), whatever the sign.
constexpr int floorOfHalves(int halves) { return halves >= 0 ? halves / 2 : -((1 - halves) / 2); }
constexpr int ceilOfHalves(int halves) { return -floorOfHalves(-halves); }

// The levels are stored with a clearance of 0.6 beyond the height reached:
// the nearest integer to x + 0.6 (or x - 0.6). For x a multiple of one half
// no tie can occur, and these are floor(x) + 1 and ceil(x) - 1.
constexpr int levelAbove(int halves) { return floorOfHalves(halves) + 1; }
constexpr int levelBelow(int halves) { return ceilOfHalves(halves) - 1; }

static_assert(levelAbove(0) == 1 && levelAbove(1) == 1 && levelAbove(2) == 2 && levelAbove(-1) == 0);
static_assert(levelBelow(0) == -1 && levelBelow(-1) == -1 && levelBelow(-3) == -2 && levelBelow(1) == 0);

template <typename Elements>
int heightRangeOf(const Elements& elements)
{
    int height = 0; // in half units, exact
    int top = 0;
    int bottom = 0;
    int walked = 0;
    // The end marker itself neither rises nor reaches: stopping before it
    // gives the same levels as walking onto it.
    for (const TrackElement element : elements) {
        if (walked++ == MaxHeightWalkElements)
            break;
        const ElementHeight& e = ElementHeightTable[element.code];
        height += e.rise;
        // The comparisons see the exact heights and the levels keep the
        // clearance, so a height that only equals the level does not raise it.
        if (2 * top < height + e.above)
            top = levelAbove(height + e.above);
        if (2 * bottom > height)
            bottom = levelBelow(height);
        if (2 * bottom > height - e.below)
            bottom = levelBelow(height - e.below);
    }
    return top - bottom;
}

} // namespace

int trackHeightRange(DesignView design) { return heightRangeOf(design.elements()); }

int trackHeightRange(std::span<const TrackElement> elements) { return heightRangeOf(elements); }

} // namespace rw
