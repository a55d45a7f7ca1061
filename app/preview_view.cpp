/*
 * Builds the colour table from the game's palette entries and turns an indexed picture into a
 * QImage that uses it.
 */
#include "app/preview_view.h"

#include <cstring>

#include "preview/game_palette.h"
#include "preview/preview_image.h"

namespace rw {

QList<QRgb> createGamePalette()
{
    QList<QRgb> palette;
    palette.reserve(int(GamePaletteTable.size()));
    for (const PaletteEntry& e : GamePaletteTable)
        palette.append(qRgb(e.red, e.green, e.blue));
    return palette;
}

QImage previewImage(const IndexedPicture& picture, const QList<QRgb>& palette)
{
    if (picture.isEmpty()) {
        QImage black(PreviewWidth, PreviewHeight, QImage::Format_RGB32);
        black.fill(Qt::black);
        return black;
    }
    QImage image(picture.width(), picture.height(), QImage::Format_Indexed8);
    image.setColorTable(palette);
    // Copied row by row because QImage pads each line to a multiple of four bytes: a width of 254
    // takes 256.
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(image.scanLine(y), picture.row(y), std::size_t(picture.width()));
    return image;
}

} // namespace rw
