#pragma once

#include <QIcon>
#include <QImage>

namespace rw::icons {

// The tool bar pictures, the spin arrows and the window icon are drawn here
// rather than shipped as files; Qt greys them itself for the disabled state.
QIcon open();
QIcon save();
QIcon statistics();
QIcon editing();
QIcon previewImage();
QIcon mirror();
QIcon highSpeed();
QIcon originalFormat();
QIcon exit();
QIcon arrowUp();
QIcon arrowDown();
QIcon window();

// The About box picture: a coaster drawn in the game's own colours.
QImage coasterPicture();

} // namespace rw::icons
