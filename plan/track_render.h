#pragma once

// A design's track drawn in the game's isometric projection as solid,
// shaded parts along the path its cars take: spine, rails and ties (a deck
// for wooden track, a channel for water rides), supports down to the ground
// or the track below, the station's platforms, the chain on the lift and the
// design's train at the station, lit from above the viewer's shoulder, on
// the tiles it covers. Every pixel is a palette index, so the picture can
// become a preview as it is.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "design/design_view.h"
#include "plan/track_colours.h"
#include "plan/track_mesh.h"
#include "platform/indexed_picture.h"
#include "preview/colour_ramps.h"
#include "track/track_walk.h"

namespace rw {

struct SchemeRamps {
    ColourRamp spine{}, rails{}, supports{};
    ColourRamp chain{}; // the chain lift on this scheme's spine
};

// The palette indexes a picture is drawn with.
struct TrackPalette {
    std::uint8_t background = 0;
    std::uint8_t ground = 0;
    std::array<SchemeRamps, TrackSchemeCount> schemes{};
    ColourRamp platform{}, water{}, carBody{}, carTrim{};
};

// The design's colours, on a backdrop light or dark enough for the track's
// first scheme to stand out, with platforms in a colour no scheme uses.
TrackPalette trackPalette(const std::array<TrackColours, TrackSchemeCount>& schemes, CarColours cars);
TrackPalette trackPaletteOf(DesignView design);

// The platforms' colour code: one no scheme uses.
std::uint8_t platformColourCode(const std::array<TrackColours, TrackSchemeCount>& schemes);
// The colour code a part painted so wears in the scheme.
std::uint8_t paintColourCode(const std::array<TrackColours, TrackSchemeCount>& schemes, CarColours cars, Paint paint,
                             std::uint8_t scheme);

// Where a point of the walk's frame lands in a picture: the four views turn
// the track a quarter at a time before projecting it, and the drawing is
// scaled to fill the picture, centred, with a narrow margin.
struct TrackProjection {
    int view = 0;
    int width = 0;
    int height = 0;
    double scale = 1.0;    // pixels per unit of the game's projection (64 to a tile's width)
    double centreX = 0.0;  // the middle of the drawing, in the game's units
    double centreY = 0.0;

    // The pixel position (x right, y down, pixel (i, j) covering i to i + 1)
    // of (x, y) in tiles and z in height units.
    std::array<double, 2> toPixel(double x, double y, double z) const;
};

TrackProjection trackProjection(DesignView design, int width, int height, int view);

// The supports a picture of the design at that size stands its track on.
std::vector<TrackSupport> trackSupports(DesignView design, int width, int height);

// The track drawn a band of rows at a time, each row handed to rowOut (its
// y and its width's palette indexes) from the top down: a picture of any
// size takes a few megabytes, and the path of a long track is never held
// whole. The row is valid only during the call.
using TrackRowOut = std::function<void(int y, const std::uint8_t* row)>;

// Draws pictures one after another in the same memory.
class TrackRenderer {
public:
    TrackRenderer();
    ~TrackRenderer();
    TrackRenderer(const TrackRenderer&) = delete;
    TrackRenderer& operator=(const TrackRenderer&) = delete;

    void drawRows(DesignView design, const TrackWalk& walk, int width, int height, int view,
                  const TrackRowOut& rowOut);
    IndexedPicture render(DesignView design, int width, int height, int view);

    struct Buffers;

private:
    std::unique_ptr<Buffers> buffers_;
};

// The whole of a design's track as the pictures build it, supports, station
// and train included, in the walk's frame and height units, its parts at
// parts' sizes, into out; false, having stopped there, once it passes limit
// triangles.
bool trackMesh(DesignView design, const TrackParts& parts, std::vector<MeshTriangle>& out,
               std::size_t limit = std::size_t(-1));

void drawTrackRows(DesignView design, const TrackWalk& walk, int width, int height, int view,
                   const TrackRowOut& rowOut);

// The view reached from view by turning the drawn track clockwise (as the
// picture is seen) a quarter turn per step, or anticlockwise for negative
// steps. Each view after view 0 shows the track a quarter turn further
// clockwise than the one before, so a front's Turn Right counts up.
int turnedTrackView(int view, int clockwiseQuarters);

// The whole of it for a design: a maze, which has no track, and a design
// without elements give the backdrop alone; a track that cannot be walked to
// its end shows what was walked. view is taken modulo 4.
IndexedPicture renderTrack(DesignView design, int width, int height, int view);

// renderTrack's picture row by row, as drawTrackRows hands it out, for a
// picture too large to hold whole.
void renderTrackRows(DesignView design, int width, int height, int view, const TrackRowOut& rowOut);

} // namespace rw
