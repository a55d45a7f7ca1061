#pragma once

// The picture a file manager shows for a design: the preview shrunk (or
// grown) to the size it asks for, pixel for pixel from the original so that
// every colour stays one of the game's.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_view.h"
#include "platform/indexed_picture.h"

namespace rw::thumb {

// File managers ask for 128, 256, 512 or 1024; a larger request gets 1024,
// which is already four times the preview and all a screen can use.
inline constexpr int MaxThumbnailSize = 1024;

// The picture scaled so its larger side is size (clamped to 1 ..
// MaxThumbnailSize) and the other keeps the aspect, rounded, at least 1.
// Nearest neighbour: target pixel (x, y) takes the source pixel under its
// centre, source x = (2x + 1) * width / (2 * targetWidth), likewise for y.
// Upscaling is allowed: it only repeats pixels, so nothing is invented.
IndexedPicture scaleToFit(const IndexedPicture& picture, int size);

// For a design with no preview: its track as the game shows it from its
// first view, in the shape and at the size scaleToFit gives a preview, so a
// folder's designs look alike with a preview or without. Drawn at that size
// rather than scaled, so a large thumbnail keeps thin rails; a thumbnail too
// small for the drawing's margins is the preview-sized one scaled down.
IndexedPicture trackThumbnail(DesignView design, int size);

// A local path from what a thumbnail manager passes: a plain path as is, a
// file:// URI (with or without a host of "localhost") percent-decoded. Any
// other URI gives an empty string.
std::string localPathFromArgument(std::string_view argument);

} // namespace rw::thumb
