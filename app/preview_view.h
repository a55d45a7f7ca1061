#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

#include "platform/indexed_picture.h"

namespace rw {

// The game's 256 colours as a colour table, made once at start-up.
QList<QRgb> createGamePalette();

// The picture with its exact palette colours. An empty picture gives a
// black 254 x 200 image, which is what the preview view shows without one.
QImage previewImage(const IndexedPicture& picture, const QList<QRgb>& palette);

} // namespace rw
