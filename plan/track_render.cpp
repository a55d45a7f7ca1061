#include "plan/track_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include "design/track_design.h"
#include "plan/band_canvas.h"
#include "plan/track_mesh.h"
#include "preview/game_palette.h"
#include "preview/preview_import.h"
#include "track/car_path.h"
#include "track/piece_joins.h"

namespace rw {

namespace {

constexpr double TileUnits = 32.0;
// The colour codes of the chain and of water.
constexpr std::uint8_t ChainCode = 1;  // grey: its dark shades on a light spine, its light ones on a dark
constexpr std::uint8_t WaterCode = 8;  // icy blue

double luminance(std::uint8_t index)
{
    const PaletteEntry& e = GamePaletteTable[index];
    return 0.299 * e.red + 0.587 * e.green + 0.114 * e.blue;
}

ColourRamp canonical(const ColourRamp& ramp)
{
    ColourRamp c{};
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = canonicalPaletteIndex(ramp[i]);
    return c;
}

ColourRamp rampOf(std::uint8_t code) { return canonical(colourRamp(code)); }

// A point in the view's frame: the walk's turned a quarter at a time, in
// height units. The game looks down along (1, 1, 1): a point nearer the
// bottom of the screen, or higher up for the same spot on it, is nearer the
// eye.
struct Turned {
    double a, b, z;
};

Turned turned(Vec3 p, int view)
{
    // The mesh's corners lie on a grid already (see quad in track_mesh.cpp).
    const double x = p.x, y = p.y, z = p.z;
    switch (view & 3) {
    case 1: return {-y, x, z};
    case 2: return {-x, -y, z};
    case 3: return {y, -x, z};
    default: return {x, y, z};
    }
}

// Whether a face whose outside points along outward is turned away from
// the eye, which looks along (1, 1, 1) in the view's frame.
bool facesAway(Vec3 outward, int view)
{
    double a = outward.x, b = outward.y;
    switch (view & 3) {
    case 1: a = -outward.y; b = outward.x; break;
    case 2: a = -outward.x; b = -outward.y; break;
    case 3: a = outward.y; b = -outward.x; break;
    default: break;
    }
    // Faces seen edge on are kept: the last bits of a mirrored track's
    // angles must not hide one and show its mirror image.
    const double size = std::abs(a) + std::abs(b) + std::abs(outward.z);
    return (a + b) + outward.z < -1e-9 * size;
}

// On the screen in the game's units (a tile 64 wide), and depth.
struct Screen {
    double x, y, depth;
};

Screen screenOf(Turned t) { return {t.a - t.b, (t.a + t.b) / 2.0 - t.z, t.a + t.b + t.z}; }

// A triangle on the screen in the game's units, with its shade.
struct ShadedTriangle {
    float x[3], y[3], depth[3];
    std::uint8_t colour;
};

struct ScreenBox {
    double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;

    void take(double x, double y)
    {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    bool empty() const { return minX > maxX; }
};

// The rows a piece or a support covers, on the screen in the game's units.
struct Rows {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    bool any() const { return low <= high; }
    void take(double y)
    {
        low = std::min(low, y);
        high = std::max(high, y);
    }
};

TrackProjection fitted(const ScreenBox& box, int width, int height, int view)
{
    TrackProjection p;
    p.view = view & 3;
    p.width = std::max(1, width);
    p.height = std::max(1, height);
    if (box.empty())
        return p; // nothing to draw

    const double margin = std::max(1.0, 0.03 * std::min(p.width, p.height));
    const double roomX = std::max(1.0, p.width - 2.0 * margin);
    const double roomY = std::max(1.0, p.height - 2.0 * margin);
    p.scale = std::min(roomX / std::max(1.0, box.maxX - box.minX), roomY / std::max(1.0, box.maxY - box.minY));
    p.centreX = (box.minX + box.maxX) / 2.0;
    p.centreY = (box.minY + box.maxY) / 2.0;
    return p;
}

// A spot of track, for finding what a support stands on: its place to a
// quarter of a tile and its height.
struct Occupied {
    int cellX, cellY;
    float z;
    float x, y;
    bool operator<(const Occupied& o) const
    {
        return cellX != o.cellX ? cellX < o.cellX : cellY != o.cellY ? cellY < o.cellY : z < o.z;
    }
};
constexpr double CellUnits = 16.0;
// Track this near a support's place, either way, stands in its way.
constexpr double SupportReach = 10.0;
int cellOf(double v) { return int(std::floor(v / CellUnits)); }

// Triangles kept from measuring the drawing to drawing it, and frames from
// the first pass to the next, up to this many; a larger drawing makes them
// again when it needs them.
constexpr std::size_t KeptTriangles = 60000;
constexpr std::size_t KeptFrames = 20000;
// A track of more pieces than this is fitted by its path and the reach of
// the parts around it, rather than by the parts themselves: a few units
// either way are lost in its picture, and its parts are made once less.
constexpr std::size_t ExactFitPieces = 4000;
// How far any part reaches from the path, on the screen in the game's
// units: a hanging train under its track, a frame over it.
constexpr double PartsReach = 32.0;

// Rows enough for a band of about this many pixels: under a megabyte with
// their depths, however large the picture.
constexpr std::size_t BandPixels = std::size_t(1) << 17;
// Renderers kept between pictures for renderTrack, a few megabytes each at
// most.
constexpr std::size_t IdleRenderers = 4;

} // namespace

struct TrackRenderer::Buffers {
    BandCanvas canvas;
    std::vector<CarPathPoint> path;
    std::vector<TrackFrame> frames;
    std::vector<MeshTriangle> mesh;
    std::vector<ShadedTriangle> kept;
    std::vector<TrackFrame> keptFrames;
};

namespace {

// Everything a drawing needs from the walk, gathered piece by piece: the
// pieces' rows on the screen, the supports, the station's train, and the
// fit; a band then draws only the pieces that reach it.
class TrackPainter {
public:
    TrackPainter(DesignView design, const TrackWalk& walk, int width, int height, int view,
                 TrackRenderer::Buffers& buffers);
    // Ready to hand out the whole track's triangles at parts' sizes, for no
    // picture.
    TrackPainter(DesignView design, const TrackWalk& walk, const TrackParts& parts, TrackRenderer::Buffers& buffers);

    // Every piece's, support's and car's triangles, in the walk's frame;
    // false, as soon as it is known, for more than limit of them.
    bool wholeMesh(std::vector<MeshTriangle>& out, std::size_t limit);

    const TrackProjection& projection() const { return projection_; }
    const std::vector<TrackSupport>& supports() const { return supports_; }
    void draw(const TrackRowOut& rowOut);

private:
    // The piece's frames in buffers_.frames; false for one without a path.
    // The first pass over a track that is not long keeps them all for the
    // passes after it.
    bool framesOf(std::size_t k)
    {
        if (framesKept_ && k + 1 < frameStarts_.size()) {
            b_.frames.assign(b_.keptFrames.begin() + std::ptrdiff_t(frameStarts_[k]),
                             b_.keptFrames.begin() + std::ptrdiff_t(frameStarts_[k + 1]));
            return b_.frames.size() >= 2;
        }
        b_.frames.clear();
        if (pieceCarPath(walk_, walk_.pieces[k], b_.path, CarPathSides::Mirrored) && !b_.path.empty())
            trackFrames(b_.path, b_.frames, parts_.pixel);
        // A piece built upside down carries its cars under it.
        if (flagsOf(walk_.pieces[k]) & InvertedBit)
            for (TrackFrame& f : b_.frames) {
                f.up = {-f.up.x, -f.up.y, -f.up.z};
                f.right = {-f.right.x, -f.right.y, -f.right.z};
            }
        if (framesKept_) {
            b_.keptFrames.insert(b_.keptFrames.end(), b_.frames.begin(), b_.frames.end());
            frameStarts_.push_back(b_.keptFrames.size());
            if (b_.keptFrames.size() > KeptFrames) {
                framesKept_ = false;
                b_.keptFrames.clear();
            }
        }
        return b_.frames.size() >= 2;
    }
    std::uint8_t flagsOf(const WalkedPiece& piece) const
    {
        return piece.element < flags_.size() ? flags_[piece.element] : 0;
    }
    bool isStation(const WalkedPiece& piece) const
    {
        return piece.tileCount > 0 && walk_.tiles[piece.firstTile].station;
    }

    void measure(std::vector<TrackFrame>& stationRun);
    void fitLongTrack(int width, int height);
    void buildTrain(const std::vector<TrackFrame>& stationRun);
    void meshTrain(const std::vector<TrackFrame>& stationRun);
    void findSupports();
    void meshPiece(std::size_t k);
    // Shades buffers_.mesh into out, and widens rows and box by it.
    void shade(std::vector<ShadedTriangle>& out, Rows& rows);
    void paint(const ShadedTriangle& t);

    std::uint8_t colourOf(const MeshTriangle& t, double light) const;

    DesignView design_;
    const TrackWalk& walk_;
    TrackRenderer::Buffers& b_;
    int view_;
    TrackStyle style_;
    TrackPalette palette_;
    TrackParts parts_;
    std::vector<std::uint8_t> flags_;
    TrackProjection projection_;
    double lowest_ = 0.0, groundZ_ = 0.0;
    bool any_ = false;
    ScreenBox box_;
    std::vector<Occupied> occupied_;
    std::vector<TrackSupport> supports_;
    std::vector<Rows> pieceRows_, supportRows_, pathRows_;
    std::vector<ShadedTriangle> train_;
    Rows trainRows_;
    // Where each piece's and support's triangles begin in buffers_.kept,
    // while it keeps them all.
    bool keeping_ = true;
    bool framesKept_ = true;
    std::vector<std::size_t> frameStarts_{0};
    std::vector<std::size_t> pieceKept_, supportKept_;
    std::vector<std::pair<int, int>> ground_;
    std::vector<TrackFrame> stationRun_;
};

TrackPainter::TrackPainter(DesignView design, const TrackWalk& walk, int width, int height, int view,
                           TrackRenderer::Buffers& buffers)
    : design_(design), walk_(walk), b_(buffers), view_(view & 3), style_(trackStyleOf(design.rideType())),
      palette_(trackPaletteOf(design))
{
    for (const TrackElement e : design.elements())
        flags_.push_back(e.flags);

    for (const PlanTile& t : walk.tiles)
        ground_.emplace_back(t.x, t.y);
    std::sort(ground_.begin(), ground_.end());
    ground_.erase(std::unique(ground_.begin(), ground_.end()), ground_.end());

    // A first fit from the tiles the track covers, with room for what
    // stands around them, gives the parts their sizes; the drawing they
    // make is fitted then.
    ScreenBox rough;
    for (const PlanTile& t : walk.tiles)
        for (const double dx : {-0.5, 0.5})
            for (const double dy : {-0.5, 0.5})
                for (const double dz : {-24.0, 48.0}) {
                    const Screen s = screenOf(turned({(t.x + dx) * TileUnits, (t.y + dy) * TileUnits, t.z + dz}, view_));
                    rough.take(s.x, s.y);
                }
    parts_ = trackParts(style_, 1.0 / fitted(rough, width, height, view_).scale);

    b_.keptFrames.clear();
    std::vector<TrackFrame> stationRun;
    pathRows_.assign(walk.pieces.size(), Rows{});
    measure(stationRun);
    groundZ_ = lowest_ - groundDepth(style_);
    findSupports();

    if (walk.pieces.size() > ExactFitPieces) {
        buildTrain(stationRun);
        fitLongTrack(width, height);
        return;
    }

    // The ground may run off the picture's edges; the track fills it.
    box_ = ScreenBox{};
    b_.kept.clear();
    keeping_ = true;
    pieceRows_.reserve(walk.pieces.size());
    for (std::size_t k = 0; k < walk.pieces.size(); ++k) {
        Rows rows;
        pieceKept_.push_back(b_.kept.size());
        meshPiece(k);
        shade(b_.kept, rows);
        pieceRows_.push_back(rows);
        if (b_.kept.size() > KeptTriangles)
            keeping_ = false;
        if (!keeping_)
            b_.kept.clear();
    }
    pieceKept_.push_back(b_.kept.size());
    for (const TrackSupport& s : supports_) {
        Rows rows;
        supportKept_.push_back(b_.kept.size());
        b_.mesh.clear();
        addSupportMesh(parts_, s, b_.mesh);
        shade(b_.kept, rows);
        supportRows_.push_back(rows);
        if (b_.kept.size() > KeptTriangles)
            keeping_ = false;
        if (!keeping_)
            b_.kept.clear();
    }
    supportKept_.push_back(b_.kept.size());

    buildTrain(stationRun);
    projection_ = fitted(box_, width, height, view_);
}

TrackPainter::TrackPainter(DesignView design, const TrackWalk& walk, const TrackParts& parts,
                           TrackRenderer::Buffers& buffers)
    : design_(design), walk_(walk), b_(buffers), view_(0), style_(parts.style), parts_(parts)
{
    for (const TrackElement e : design.elements())
        flags_.push_back(e.flags);
    b_.keptFrames.clear();
    pathRows_.assign(walk.pieces.size(), Rows{});
    measure(stationRun_);
    groundZ_ = lowest_ - groundDepth(style_);
    findSupports();
}

bool TrackPainter::wholeMesh(std::vector<MeshTriangle>& out, std::size_t limit)
{
    for (std::size_t k = 0; k < walk_.pieces.size(); ++k) {
        meshPiece(k);
        out.insert(out.end(), b_.mesh.begin(), b_.mesh.end());
        if (out.size() > limit)
            return false;
    }
    for (const TrackSupport& s : supports_) {
        addSupportMesh(parts_, s, out);
        if (out.size() > limit)
            return false;
    }
    b_.mesh.clear();
    meshTrain(stationRun_);
    out.insert(out.end(), b_.mesh.begin(), b_.mesh.end());
    return out.size() <= limit;
}

void TrackPainter::meshTrain(const std::vector<TrackFrame>& stationRun)
{
    // The design's train at the front of the station, as many cars as it
    // has and the track behind the station's end holds.
    if (stationRun.size() < 2)
        return;
    const int cars = std::max(1, int(design_.byte(offset::CarsPerTrain)));
    const double length = stationRun.back().travelled;
    for (int k = 0; k < cars; ++k) {
        const double at = length - (k + 0.5) * CarSpacing;
        if (at < CarSpacing / 2.0)
            break;
        addCarMesh(parts_, frameAt(stationRun, at), b_.mesh);
    }
}

void TrackPainter::buildTrain(const std::vector<TrackFrame>& stationRun)
{
    b_.mesh.clear();
    meshTrain(stationRun);
    shade(train_, trainRows_);
}

namespace {

// Frames of one piece after another as one run.
void appendRun(std::vector<TrackFrame>& run, const std::vector<TrackFrame>& frames)
{
    const double start = run.empty() ? 0.0 : run.back().travelled;
    for (TrackFrame f : frames) {
        f.travelled += start;
        run.push_back(f);
    }
}

// A train's length, and some: the track before the station that a long
// train stands on.
constexpr double LongestTrain = 16 * CarSpacing;

} // namespace

void TrackPainter::measure(std::vector<TrackFrame>& stationRun)
{
    // The pieces just before the one at hand, up to a train's length.
    std::vector<std::vector<TrackFrame>> recent;
    double recentLength = 0.0;
    bool runOver = false, runFirst = false;
    for (std::size_t k = 0; k < walk_.pieces.size(); ++k) {
        const WalkedPiece& piece = walk_.pieces[k];
        const bool station = isStation(piece);
        if (!framesOf(k)) {
            runOver = runOver || !stationRun.empty();
            recent.clear();
            recentLength = 0.0;
            continue;
        }
        Rows& rows = pathRows_[k];
        for (const TrackFrame& f : b_.frames) {
            const Screen s = screenOf(turned(f.at, view_));
            box_.take(s.x, s.y);
            rows.take(s.y);
            if (!any_ || f.at.z < lowest_)
                lowest_ = f.at.z;
            any_ = true;
            occupied_.push_back({cellOf(f.at.x), cellOf(f.at.y), float(f.at.z), float(f.at.x), float(f.at.y)});
        }
        if (station && !runOver) {
            if (stationRun.empty()) {
                runFirst = k == 0;
                for (const auto& before : recent)
                    appendRun(stationRun, before);
            }
            appendRun(stationRun, b_.frames);
        } else if (!stationRun.empty()) {
            runOver = true;
        }
        recent.push_back(b_.frames);
        recentLength += b_.frames.back().travelled;
        while (recent.size() > 1 && recentLength - recent.front().back().travelled > LongestTrain) {
            recentLength -= recent.front().back().travelled;
            recent.erase(recent.begin());
        }
        if (station)
            continue;
        // A support a tile apart along the track where it stands the right
        // way up: none under the track where it rolls over (the top of a
        // loop, a corkscrew), whose cars ride its underside.
        const std::uint8_t scheme = std::uint8_t(trackSchemeOf(flagsOf(piece)));
        const double total = b_.frames.back().travelled;
        // Where a tile is a few pixels, a support every few tiles.
        const double spacing = TileUnits * std::max(1.0, std::floor(parts_.pixel / 8.0));
        for (double at = spacing / 2.0; at < total; at += spacing) {
            const TrackFrame f = frameAt(b_.frames, at);
            if (f.up.z < 0.5)
                continue;
            const double side = std::hypot(f.right.x, f.right.y);
            TrackSupport s;
            const double attach = supportAttachment(style_);
            s.top = {f.at.x, f.at.y, f.at.z + attach * (attach < 0.0 ? f.up.z : 1.0)};
            s.sideX = side > 0.0 ? f.right.x / side : 0.0;
            s.sideY = side > 0.0 ? f.right.y / side : 1.0;
            s.scheme = scheme;
            supports_.push_back(s);
        }
    }
    // A station at the start of a circuit has the track's end behind it.
    if (runFirst && walk_.closed && !recent.empty()) {
        std::vector<TrackFrame> run;
        for (const auto& before : recent)
            appendRun(run, before);
        appendRun(run, stationRun);
        stationRun.swap(run);
    }
}

void TrackPainter::fitLongTrack(int width, int height)
{
    keeping_ = false;
    b_.kept.clear();
    const auto widened = [](Rows r) {
        if (r.any()) {
            r.low -= PartsReach;
            r.high += PartsReach;
        }
        return r;
    };
    pieceRows_.clear();
    for (const Rows& r : pathRows_)
        pieceRows_.push_back(widened(r));
    std::vector<Rows>().swap(pathRows_);
    for (const TrackSupport& s : supports_) {
        Rows r;
        r.take(screenOf(turned(s.top, view_)).y);
        r.take(screenOf(turned({s.top.x, s.top.y, s.bottom}, view_)).y);
        supportRows_.push_back(widened(r));
    }
    if (!box_.empty()) {
        box_.take(box_.minX - PartsReach, box_.minY - PartsReach);
        box_.take(box_.maxX + PartsReach, box_.maxY + PartsReach);
    }
    projection_ = fitted(box_, width, height, view_);
}

void TrackPainter::findSupports()
{
    // Each support stands on the track under it, or the ground; one with
    // hardly any height to stand is left out.
    std::sort(occupied_.begin(), occupied_.end());
    const bool hangs = style_ == TrackStyle::Hanging;
    std::erase_if(supports_, [&](TrackSupport& s) {
        double bottom = groundZ_;
        if (s.top.z - bottom < 4.0)
            return true;
        // The frame over hanging track stands on posts either side of it.
        const double reach = hangs ? 16.0 : 0.0;
        const double below = hangs ? s.top.z - supportAttachment(style_) - 4.0 : s.top.z - 2.0;
        for (const double k : {-reach, reach}) {
            const double x = s.top.x + k * s.sideX, y = s.top.y + k * s.sideY;
            const int cx = cellOf(x), cy = cellOf(y);
            // The distance, not the cells, decides, so that the mirror image
            // of a track stands on the mirror image of its supports.
            const auto near = [&](const Occupied& o) {
                return std::abs(double(o.x) - x) <= SupportReach && std::abs(double(o.y) - y) <= SupportReach;
            };
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    const Occupied key{cx + dx, cy + dy, float(below), 0.0f, 0.0f};
                    auto it = std::lower_bound(occupied_.begin(), occupied_.end(), key);
                    while (it != occupied_.begin()) {
                        --it;
                        if (it->cellX != key.cellX || it->cellY != key.cellY || double(it->z) + 3.0 <= bottom)
                            break;
                        if (near(*it)) {
                            bottom = double(it->z) + 3.0;
                            break;
                        }
                    }
                }
            if (reach == 0.0)
                break;
        }
        s.bottom = bottom;
        return s.top.z - bottom < 4.0;
    });
    std::vector<Occupied>().swap(occupied_);
}

void TrackPainter::meshPiece(std::size_t k)
{
    b_.mesh.clear();
    if (!framesOf(k))
        return;
    const WalkedPiece& piece = walk_.pieces[k];
    const std::uint8_t flags = flagsOf(piece);
    addPieceMesh(parts_, b_.frames, (flags & ChainLiftBit) != 0, isStation(piece), std::uint8_t(trackSchemeOf(flags)),
                 b_.mesh);
}

std::uint8_t TrackPainter::colourOf(const MeshTriangle& t, double light) const
{
    const int shade = std::clamp(int(light * 8.0), 0, 7);
    const SchemeRamps& scheme = palette_.schemes[t.scheme & 3];
    switch (t.paint) {
    case Paint::Spine: return scheme.spine[std::size_t(shade)];
    case Paint::Rails: return scheme.rails[std::size_t(shade)];
    case Paint::Supports: return scheme.supports[std::size_t(shade)];
    case Paint::Chain: return scheme.chain[std::size_t(shade)];
    case Paint::Platform: return palette_.platform[std::size_t(shade)];
    case Paint::Water: return palette_.water[std::size_t(std::max(shade, 3))];
    case Paint::CarBody: return palette_.carBody[std::size_t(shade)];
    case Paint::CarTrim: return palette_.carTrim[std::size_t(shade)];
    }
    return palette_.background;
}

void TrackPainter::shade(std::vector<ShadedTriangle>& out, Rows& rows)
{
    // The light comes from above and from behind the viewer, the same either
    // side of the screen's middle, so that a mirrored track is lit as the
    // mirror image; the eye looks along (1, 1, 1).
    constexpr double La = 0.45, Lb = 0.45, Lz = 1.0;
    const double lightLength = std::sqrt(La * La + Lb * Lb + Lz * Lz);
    for (const MeshTriangle& m : b_.mesh) {
        if (facesAway(m.outward, view_))
            continue;
        const Turned p = turned(m.a, view_), q = turned(m.b, view_), r = turned(m.c, view_);
        const double ua = q.a - p.a, ub = q.b - p.b, uz = q.z - p.z;
        const double va = r.a - p.a, vb = r.b - p.b, vz = r.z - p.z;
        double na = ub * vz - uz * vb, nb = uz * va - ua * vz, nz = ua * vb - ub * va;
        const double n = std::sqrt(na * na + nb * nb + nz * nz);
        if (n == 0.0)
            continue;
        if (na + nb + nz < 0.0) {
            na = -na;
            nb = -nb;
            nz = -nz;
        }
        const double facing = std::max(0.0, (na * La + nb * Lb + nz * Lz) / (n * lightLength));
        ShadedTriangle t;
        t.colour = colourOf(m, 0.3 + 0.7 * facing);
        const Screen s[3] = {screenOf(p), screenOf(q), screenOf(r)};
        for (int k = 0; k < 3; ++k) {
            t.x[k] = float(s[k].x);
            t.y[k] = float(s[k].y);
            t.depth[k] = float(s[k].depth);
            box_.take(t.x[k], t.y[k]);
            rows.take(t.y[k]);
        }
        out.push_back(t);
    }
}

void TrackPainter::paint(const ShadedTriangle& t)
{
    const TrackProjection& p = projection_;
    CanvasPoint c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = {(t.x[k] - p.centreX) * p.scale, (t.y[k] - p.centreY) * p.scale, t.depth[k]};
    b_.canvas.triangle(c[0], c[1], c[2], t.colour);
}

void TrackPainter::draw(const TrackRowOut& rowOut)
{
    const TrackProjection& p = projection_;
    const int rows = int(std::clamp<std::size_t>(BandPixels / std::size_t(p.width), 1, std::size_t(p.height)));
    const auto reaches = [&](const Rows& r) {
        return r.any() && b_.canvas.reaches((r.low - p.centreY) * p.scale - 1.0, (r.high - p.centreY) * p.scale + 1.0);
    };
    std::vector<ShadedTriangle> made;
    Rows ignored;
    for (int top = 0; top < p.height; top += rows) {
        const int count = std::min(rows, p.height - top);
        b_.canvas.reset(p.width, p.height, top, count, palette_.background);

        // The ground: the tiles the track covers, under its lowest point,
        // with a seam of backdrop between them once tiles are large enough
        // to show it.
        const double half = TileUnits * p.scale * (2.0 * TileUnits * p.scale >= 10.0 ? 0.94 : 1.0);
        for (const auto& [x, y] : ground_) {
            const Screen s = screenOf(turned({x * TileUnits, y * TileUnits, groundZ_}, view_));
            b_.canvas.backdropDiamond((s.x - p.centreX) * p.scale, (s.y - p.centreY) * p.scale, half,
                                      palette_.ground);
        }

        const ScreenBox keepBox = box_;
        for (std::size_t k = 0; k < walk_.pieces.size(); ++k) {
            if (!reaches(pieceRows_[k]))
                continue;
            if (keeping_) {
                for (std::size_t i = pieceKept_[k]; i < pieceKept_[k + 1]; ++i)
                    paint(b_.kept[i]);
                continue;
            }
            meshPiece(k);
            made.clear();
            shade(made, ignored);
            for (const ShadedTriangle& t : made)
                paint(t);
        }
        for (std::size_t k = 0; k < supports_.size(); ++k) {
            if (!reaches(supportRows_[k]))
                continue;
            if (keeping_) {
                for (std::size_t i = supportKept_[k]; i < supportKept_[k + 1]; ++i)
                    paint(b_.kept[i]);
                continue;
            }
            b_.mesh.clear();
            addSupportMesh(parts_, supports_[k], b_.mesh);
            made.clear();
            shade(made, ignored);
            for (const ShadedTriangle& t : made)
                paint(t);
        }
        box_ = keepBox;
        if (reaches(trainRows_))
            for (const ShadedTriangle& t : train_)
                paint(t);

        for (int j = top; j < top + count; ++j)
            rowOut(j, b_.canvas.row(j));
    }
    b_.canvas.trim();
    // What a drawing that keeps its triangles needs is kept for the next
    // (a few megabytes at most); a long track's passing need is not.
    if (b_.kept.capacity() > 2 * KeptTriangles)
        std::vector<ShadedTriangle>().swap(b_.kept);
    if (b_.keptFrames.capacity() > 2 * KeptFrames)
        std::vector<TrackFrame>().swap(b_.keptFrames);
    if (b_.mesh.capacity() > KeptTriangles)
        std::vector<MeshTriangle>().swap(b_.mesh);
}

} // namespace

namespace {

// The shades of a ramp that stand out from the ground: on the side of it
// where the ramp's lit shades lie, those too near give way to the nearest
// that is far enough; a colour with none such keeps its own.
ColourRamp standingOut(const ColourRamp& ramp, double groundLuminance)
{
    constexpr double Apart = 20.0;
    ColourRamp out = ramp;
    if (luminance(ramp[5]) >= groundLuminance) {
        for (int k = ShadesPerColour - 2; k >= 0; --k)
            if (luminance(ramp[std::size_t(k)]) < groundLuminance + Apart)
                out[std::size_t(k)] = out[std::size_t(k + 1)];
    } else {
        for (int k = 1; k < ShadesPerColour; ++k)
            if (luminance(ramp[std::size_t(k)]) > groundLuminance - Apart)
                out[std::size_t(k)] = out[std::size_t(k - 1)];
    }
    return out;
}

} // namespace

TrackPalette trackPalette(const std::array<TrackColours, TrackSchemeCount>& schemes, CarColours cars)
{
    TrackPalette p;
    // The backdrop that leaves the track's first scheme its best contrast,
    // its lit faces against the ground: a dark slate, a mid grey for a
    // track both dark and light, or a pale grey for a dark track.
    struct Backdrop {
        std::uint8_t backdrop, ground;
    };
    constexpr Backdrop Backdrops[] = {{10, 11}, {17, 16}, {20, 19}};
    double best = -1e9;
    for (const Backdrop b : Backdrops) {
        double contrast = 1e9;
        for (const std::uint8_t code : {schemes[0].spine, schemes[0].rails, schemes[0].supports})
            contrast = std::min(contrast, std::abs(luminance(rampOf(code)[5]) - luminance(b.ground)));
        if (contrast > best) {
            best = contrast;
            p.background = canonicalPaletteIndex(b.backdrop);
            p.ground = canonicalPaletteIndex(b.ground);
        }
    }
    const double ground = luminance(p.ground);
    const auto ramp = [&](std::uint8_t code) { return standingOut(rampOf(code), ground); };

    for (std::size_t i = 0; i < schemes.size(); ++i) {
        SchemeRamps& r = p.schemes[i];
        r = {ramp(schemes[i].spine), ramp(schemes[i].rails), ramp(schemes[i].supports), {}};
        // The chain stands out from the spine it runs along, in a few shades.
        const ColourRamp grey = rampOf(ChainCode);
        const bool darkSpine = luminance(r.spine[4]) < 110.0;
        for (std::size_t k = 0; k < r.chain.size(); ++k)
            r.chain[k] = grey[darkSpine ? 4 + k * 3 / 8 : 1 + k * 2 / 8];
    }

    p.platform = ramp(platformColourCode(schemes));
    p.water = ramp(WaterCode);
    p.carBody = ramp(cars.body);
    p.carTrim = ramp(cars.trim);
    return p;
}

std::uint8_t platformColourCode(const std::array<TrackColours, TrackSchemeCount>& schemes)
{
    // Light orange, light blue or bright yellow, whichever the track leaves free.
    const auto used = [&](std::uint8_t code) {
        return std::any_of(schemes.begin(), schemes.end(), [&](const TrackColours& c) {
            return c.spine == code || c.rails == code || c.supports == code;
        });
    };
    for (std::uint8_t code : {20, 7, 17})
        if (!used(code))
            return code;
    return 20;
}

std::uint8_t paintColourCode(const std::array<TrackColours, TrackSchemeCount>& schemes, CarColours cars, Paint paint,
                             std::uint8_t scheme)
{
    const TrackColours& c = schemes[scheme & 3];
    switch (paint) {
    case Paint::Spine: return c.spine;
    case Paint::Rails: return c.rails;
    case Paint::Supports: return c.supports;
    case Paint::Chain: return ChainCode;
    case Paint::Platform: return platformColourCode(schemes);
    case Paint::Water: return WaterCode;
    case Paint::CarBody: return cars.body;
    case Paint::CarTrim: return cars.trim;
    }
    return c.spine;
}

TrackPalette trackPaletteOf(DesignView design) { return trackPalette(trackSchemesOf(design), carColoursOf(design)); }

std::array<double, 2> TrackProjection::toPixel(double x, double y, double z) const
{
    const Screen s = screenOf(turned({x * TileUnits, y * TileUnits, z}, view));
    return {(s.x - centreX) * scale + width / 2.0, (s.y - centreY) * scale + height / 2.0};
}

TrackRenderer::TrackRenderer() : buffers_(std::make_unique<Buffers>()) {}
TrackRenderer::~TrackRenderer() = default;

void TrackRenderer::drawRows(DesignView design, const TrackWalk& walk, int width, int height, int view,
                             const TrackRowOut& rowOut)
{
    TrackPainter painter(design, walk, width, height, view, *buffers_);
    painter.draw(rowOut);
}

IndexedPicture TrackRenderer::render(DesignView design, int width, int height, int view)
{
    IndexedPicture picture(std::max(1, width), std::max(1, height));
    const TrackWalk walk = design.holdsMaze() ? TrackWalk{} : walkTrack(design);
    drawRows(design, walk, width, height, view, [&](int y, const std::uint8_t* row) {
        std::memcpy(picture.row(y), row, std::size_t(picture.width()));
    });
    return picture;
}

TrackProjection trackProjection(DesignView design, int width, int height, int view)
{
    TrackRenderer::Buffers buffers;
    const TrackWalk walk = design.holdsMaze() ? TrackWalk{} : walkTrack(design);
    return TrackPainter(design, walk, width, height, view, buffers).projection();
}

std::vector<TrackSupport> trackSupports(DesignView design, int width, int height)
{
    TrackRenderer::Buffers buffers;
    const TrackWalk walk = design.holdsMaze() ? TrackWalk{} : walkTrack(design);
    return TrackPainter(design, walk, width, height, 0, buffers).supports();
}

bool trackMesh(DesignView design, const TrackParts& parts, std::vector<MeshTriangle>& out, std::size_t limit)
{
    TrackRenderer::Buffers buffers;
    const TrackWalk walk = design.holdsMaze() ? TrackWalk{} : walkTrack(design);
    out.clear();
    return TrackPainter(design, walk, parts, buffers).wholeMesh(out, limit);
}

void drawTrackRows(DesignView design, const TrackWalk& walk, int width, int height, int view,
                   const TrackRowOut& rowOut)
{
    TrackRenderer().drawRows(design, walk, width, height, view, rowOut);
}

int turnedTrackView(int view, int clockwiseQuarters)
{
    // View v + 1 sees the map turned a quarter from view v, which carries a
    // point on the screen's lower right to its lower left: on a screen whose
    // y runs down, that is clockwise.
    return (view + clockwiseQuarters % 4 + 4) & 3;
}

void renderTrackRows(DesignView design, int width, int height, int view, const TrackRowOut& rowOut)
{
    // A maze's list holds hedge positions, not track pieces.
    const TrackWalk walk = design.holdsMaze() ? TrackWalk{} : walkTrack(design);
    drawTrackRows(design, walk, width, height, view, rowOut);
}

IndexedPicture renderTrack(DesignView design, int width, int height, int view)
{
    // Renderers are lent out and given back, so that the next picture
    // finds its buffers in memory already touched. A renderer kept per
    // thread instead would be destroyed as its thread ends, which the
    // Windows runtime does not do safely.
    static std::mutex lending;
    static std::vector<std::unique_ptr<TrackRenderer>> idle;
    std::unique_ptr<TrackRenderer> renderer;
    {
        const std::lock_guard<std::mutex> lock(lending);
        if (!idle.empty()) {
            renderer = std::move(idle.back());
            idle.pop_back();
        }
    }
    if (!renderer)
        renderer = std::make_unique<TrackRenderer>();
    IndexedPicture picture = renderer->render(design, width, height, view);
    const std::lock_guard<std::mutex> lock(lending);
    if (idle.size() < IdleRenderers)
        idle.push_back(std::move(renderer));
    return picture;
}

} // namespace rw
