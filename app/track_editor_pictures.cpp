/*
 * Draws two pictures of a track, the plan and the rendered view, and marks the selected piece or,
 * when the selection lies past the last piece, the spot where building goes on. Both functions
 * first make the base picture, then ask for the matching layout or projection to find where the
 * mark belongs.
 */
#include "app/track_editor_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include "app/preview_view.h"
#include "plan/plan_picture.h"
#include "plan/track_render.h"
#include "track/car_path.h"

namespace rw {

namespace {

// Gives null when the walk did not reach the element; the pointer points into walk.pieces and
// lives no longer than it.
const WalkedPiece* walkedPiece(const TrackWalk& walk, std::size_t element)
{
    for (const WalkedPiece& piece : walk.pieces)
        if (piece.element == element)
            return &piece;
    return nullptr;
}

QPen selectionPen(int width)
{
    QPen pen{QColor::fromRgb(SelectionColour)};
    pen.setWidth(width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

} // namespace

QImage markedPlan(const TrackWalk& walk, QSize size, std::size_t selected)
{
    const RgbPicture plan = drawPlan(walk, size.width(), size.height());
    // QImage only wraps plan's bytes here, three per pixel without line padding; the conversion
    // makes a copy that outlives plan.
    QImage image = QImage(plan.rgb.data(), plan.width, plan.height, plan.width * 3, QImage::Format_RGB888)
                       .convertToFormat(QImage::Format_RGB32);
    if (walk.tiles.empty())
        return image;
    // Must get the same size as drawPlan, or the marks would miss the tiles.
    const PlanLayout layout = planLayout(walk, size.width(), size.height());
    const int s = layout.tileSize;
    auto tileRect = [&](int x, int y) {
        return QRect(layout.originX + (x - walk.minX) * s, layout.originY + (y - walk.minY) * s, s, s);
    };
    QPainter painter(&image);
    painter.setPen(selectionPen(std::max(2, s / 8)));
    painter.setBrush(Qt::NoBrush);
    if (const WalkedPiece* piece = walkedPiece(walk, selected)) {
        for (const PlanTile& tile : walk.tilesOf(*piece))
            painter.drawRect(tileRect(tile.x, tile.y).adjusted(1, 1, -1, -1));
    } else if (selected >= walk.pieces.size() && walk.reachedEnd) {
        // Where building goes on: the tile the next piece would start on.
        painter.setPen(selectionPen(std::max(2, s / 10)));
        // The inset leaves the middle half of the tile: 16 pixels give an ellipse 8 across.
        painter.drawEllipse(tileRect(walk.endX, walk.endY).adjusted(s / 4, s / 4, -s / 4, -s / 4));
    }
    return image;
}

QImage markedTrack(DesignView design, const TrackWalk& walk, QSize size, int view, std::size_t selected,
                   const QList<QRgb>& palette)
{
    // Painting needs the RGB conversion, since QPainter cannot draw on an indexed image.
    QImage image = previewImage(renderTrack(design, size.width(), size.height(), view), palette)
                       .convertToFormat(QImage::Format_RGB32);
    if (walk.pieces.empty())
        return image;
    // The mark follows the track where the picture draws it: the car's
    // path, at the track's height.
    const CarPath path = carPath(walk);
    const TrackProjection projection = trackProjection(design, size.width(), size.height(), view);
    auto pixel = [&](const CarPathPoint& p) {
        const auto at = projection.toPixel(p.x, p.y, p.z);
        return QPointF(at[0], at[1]);
    };
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int width = std::max(3, int(projection.scale * 6));
    painter.setPen(selectionPen(width));
    // Starts one past the end, which stands for not found.
    std::size_t index = path.pieces.size();
    for (std::size_t i = 0; i < path.pieces.size(); ++i)
        if (path.pieces[i].element == selected)
            index = i;
    if (index < path.pieces.size() && path.pieces[index].pointCount > 0) {
        const auto points = path.pointsOf(path.pieces[index]);
        QPainterPath line(pixel(points.front()));
        for (std::size_t p = 1; p < points.size(); ++p)
            line.lineTo(pixel(points[p]));
        painter.drawPath(line);
    } else if (selected >= walk.pieces.size() && walk.reachedEnd && !path.pieces.empty()
               && path.pieces.back().pointCount > 0) {
        // With the selection past the last piece, a ring marks the path's final point; its radius
        // is twice the pen width, so 6 pixels at the least.
        const QPointF end = pixel(path.pointsOf(path.pieces.back()).back());
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(end, width * 2.0, width * 2.0);
    }
    return image;
}

} // namespace rw
