#pragma once

#include <cstddef>

#include <QImage>
#include <QList>
#include <QRgb>
#include <QSize>

#include "design/design_view.h"
#include "track/track_walk.h"

namespace rw {

// The colour the selected piece is marked in: the plan's heights run from
// purple to yellow and the game's tracks rarely wear it.
inline constexpr QRgb SelectionColour = qRgb(0, 230, 255);

// The piece of the track at selected (an element index) marked on the
// pictures the editor shows; selected at the piece count marks where the
// next piece would start.

// The track from above (plan/plan_picture.h) with the piece's tiles outlined.
QImage markedPlan(const TrackWalk& walk, QSize size, std::size_t selected);

// The track as the game shows it from view (plan/track_render.h) with the
// line the train follows through the piece drawn over it.
QImage markedTrack(DesignView design, const TrackWalk& walk, QSize size, int view, std::size_t selected,
                   const QList<QRgb>& palette);

} // namespace rw
