/*
 * Paints small icons and one larger picture in code with QPainter. Each icon function passes a
 * drawing routine, written for a 20 x 20 grid, to drawn(), which wraps it in an engine and hands
 * that to a QIcon. Nothing is painted then: the engine runs the routine when Qt asks for a size
 * and mode it has not cached. coasterPicture() works apart from this and paints its image at once,
 * in colours looked up in the game palette.
 */
#include "app/icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include "preview/game_palette.h"

namespace rw::icons {

namespace {

// The index is not checked and must lie inside the table.
QColor paletteColor(int index)
{
    const PaletteEntry& e = GamePaletteTable[std::size_t(index)];
    return QColor(e.red, e.green, e.blue);
}

// Draws on a 20 x 20 grid at the size asked for, when it is first asked
// for: drawing every icon at every size the window might want, before it
// could show, was a twentieth of its start.
class DrawnIconEngine : public QIconEngine {
public:
    explicit DrawnIconEngine(std::function<void(QPainter&)> draw) : draw_(std::move(draw)) {}

    // The copy shares the drawing routine but starts with an empty cache.
    QIconEngine* clone() const override { return new DrawnIconEngine(draw_); }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        // The state is left out of the key because on and off look the same. A 20 x 20 icon has
        // the key "20x20/0" in normal mode and "20x20/1" when disabled.
        const QString key = QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height())
                          + QLatin1Char('/') + QString::number(int(mode));
        if (const auto known = cache_.constFind(key); known != cache_.constEnd())
            return *known;
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        if (!size.isEmpty()) {
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            // The largest centred square is used, so the drawing is not stretched. For 40 x 20 the
            // side is 20, the shift 10 to the right and the scale 1. The shift comes before the
            // scale because it is in pixels, not grid units.
            const int side = std::min(size.width(), size.height());
            p.translate((size.width() - side) / 2.0, (size.height() - side) / 2.0);
            p.scale(side / 20.0, side / 20.0);
            draw_(p);
        }
        // Greyed as Qt greys any other icon for the disabled state.
        if (mode != QIcon::Normal && QApplication::instance()) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        cache_.insert(key, pixmap);
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Drawn at device pixels for sharpness: a 20 x 20 rectangle at ratio 2 asks for 40 x 40.
        // Setting the ratio on the local copy detaches it, so the cached pixmap keeps ratio 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, drawn);
    }

    // The sizes the icon was made at before it was drawn on demand, for the
    // platforms that ask (a window's icon).
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(20, 20), QSize(32, 32), QSize(40, 40)};
    }

private:
    std::function<void(QPainter&)> draw_;
    QHash<QString, QPixmap> cache_;
};

QIcon drawn(std::function<void(QPainter&)> draw) { return QIcon(new DrawnIconEngine(std::move(draw))); }

const QColor Ink(40, 40, 48);

} // namespace

QIcon open()
{
    // Outlines sit on half units because a pen of width 1 centred on 2.5 covers 2 to 3, which
    // fills whole pixels at 20 x 20 instead of blurring over two. The flap is painted after the
    // rectangle behind it so that it lies on top.
    return drawn([](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(230, 190, 80));
        p.drawRect(QRectF(2.5, 5.5, 14, 11));
        p.setBrush(QColor(250, 215, 110));
        QPainterPath flap;
        flap.moveTo(2.5, 16.5);
        flap.lineTo(6, 9.5);
        flap.lineTo(19, 9.5);
        flap.lineTo(16.5, 16.5);
        flap.closeSubpath();
        p.drawPath(flap);
        p.drawRect(QRectF(2.5, 3.5, 6, 2));
    });
}

QIcon save()
{
    return drawn([](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(60, 90, 170));
        p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 2.5, 9, 6));
        p.setBrush(QColor(200, 200, 210));
        p.drawRect(QRectF(5.5, 11.5, 9, 6));
        p.fillRect(QRectF(11, 3.5, 2, 4), Ink);
    });
}

QIcon statistics()
{
    return drawn([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 60, 60));
        // The bars end at 17 (10 + 7, 5 + 12, 8 + 9), where the base line, drawn last, covers
        // their lower edge.
        p.drawRect(QRectF(3, 10, 3.5, 7));
        p.setBrush(QColor(60, 150, 70));
        p.drawRect(QRectF(8.25, 5, 3.5, 12));
        p.setBrush(QColor(60, 100, 190));
        p.drawRect(QRectF(13.5, 8, 3.5, 9));
        p.setPen(QPen(Ink, 1.2));
        p.drawLine(QPointF(2, 17.5), QPointF(18, 17.5));
    });
}

QIcon editing()
{
    return drawn([](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(240, 200, 60));
        QPainterPath pencil;
        pencil.moveTo(4, 16);
        pencil.lineTo(5, 12);
        pencil.lineTo(14, 3);
        pencil.lineTo(17, 6);
        pencil.lineTo(8, 15);
        pencil.closeSubpath();
        p.drawPath(pencil);
        p.setBrush(QColor(230, 120, 140));
        p.drawLine(QPointF(12.5, 4.5), QPointF(15.5, 7.5));
    });
}

QIcon previewImage()
{
    return drawn([](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(150, 200, 240));
        p.drawRect(QRectF(2.5, 3.5, 15, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(80, 160, 70));
        QPainterPath hill;
        hill.moveTo(3, 16);
        hill.lineTo(8, 9);
        hill.lineTo(11, 13);
        hill.lineTo(13.5, 10);
        hill.lineTo(17, 16);
        hill.closeSubpath();
        p.drawPath(hill);
        p.setBrush(QColor(250, 210, 60));
        p.drawEllipse(QPointF(14, 7), 1.8, 1.8);
    });
}

QIcon mirror()
{
    return drawn([](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(60, 120, 200));
        // The two triangles are reflections about x = 10, with x matching 20 - x (8.5 and 11.5, 2
        // and 18), so a change to one needs the same in the other.
        p.drawPolygon(QPolygonF({QPointF(8.5, 4), QPointF(8.5, 16), QPointF(2, 16)}));
        p.setBrush(QColor(190, 215, 245));
        p.drawPolygon(QPolygonF({QPointF(11.5, 4), QPointF(11.5, 16), QPointF(18, 16)}));
        p.setPen(QPen(Ink, 1, Qt::DotLine));
        p.drawLine(QPointF(10, 2), QPointF(10, 18));
    });
}

QIcon highSpeed()
{
    return drawn([](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(250, 200, 40));
        p.drawPolygon(QPolygonF({QPointF(11, 1.5), QPointF(4, 11), QPointF(9, 11), QPointF(7.5, 18.5),
                                 QPointF(16, 8), QPointF(10.5, 8)}));
    });
}

QIcon originalFormat()
{
    return drawn([](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 2.5, 9, 12));
        p.setBrush(QColor(230, 230, 235));
        p.drawRect(QRectF(8.5, 6.5, 9, 11));
        p.setPen(QPen(QColor(200, 60, 60), 2));
        p.drawLine(QPointF(5, 9), QPointF(9.5, 13.5));
        p.drawLine(QPointF(9.5, 13.5), QPointF(9.5, 10));
        p.drawLine(QPointF(9.5, 13.5), QPointF(6, 13.5));
    });
}

QIcon exit()
{
    return drawn([](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(150, 100, 60));
        p.drawRect(QRectF(3.5, 2.5, 9, 15));
        p.setBrush(QColor(250, 220, 120));
        p.drawEllipse(QPointF(10.5, 10), 0.9, 0.9);
        p.setPen(QPen(QColor(200, 60, 60), 2));
        // The shaft starts at the door's right edge, 3.5 + 9 = 12.5, and the three strokes meet at
        // the tip (18, 10).
        p.drawLine(QPointF(12.5, 10), QPointF(18, 10));
        p.drawLine(QPointF(18, 10), QPointF(15.5, 7.5));
        p.drawLine(QPointF(18, 10), QPointF(15.5, 12.5));
    });
}

QIcon arrowUp()
{
    return drawn([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        p.drawPolygon(QPolygonF({QPointF(10, 5), QPointF(17, 14), QPointF(3, 14)}));
    });
}

QIcon arrowDown()
{
    return drawn([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        // The upward arrow flipped about y = 10: its 5 and 14 become 15 and 6.
        p.drawPolygon(QPolygonF({QPointF(3, 6), QPointF(17, 6), QPointF(10, 15)}));
    });
}

QIcon window()
{
    return drawn([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 180, 235));
        p.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 3, 3);
        p.setBrush(QColor(80, 160, 70));
        p.drawRect(QRectF(0.5, 15, 19, 4.5));
        QPen track(QColor(200, 40, 40), 1.6);
        p.setPen(track);
        // Without this the ring would be filled with the last brush and hide the sky.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(10, 9), 4.5, 4.5);
        p.drawLine(QPointF(1, 14), QPointF(10, 13.5));
        p.drawLine(QPointF(10, 13.5), QPointF(19, 14));
    });
}

QImage coasterPicture()
{
    // 196 x 105, like the panel it sits in: sky, hills, a lift hill, a drop
    // and a loop, all in entries of the game's palette.
    QImage image(196, 105, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 105);
    sky.setColorAt(0, paletteColor(139));
    sky.setColorAt(1, paletteColor(141));
    p.fillRect(image.rect(), sky);

    p.setPen(Qt::NoPen);
    p.setBrush(paletteColor(77));
    // This ellipse reaches up to 120 - 40 = 80 and the next to 125 - 42 = 83. The ground starts at
    // 92 and is painted over both, so the hills show just above it.
    p.drawEllipse(QPointF(40, 120), 90, 40);
    p.setBrush(paletteColor(74));
    p.drawEllipse(QPointF(160, 125), 100, 42);
    p.setBrush(paletteColor(99));
    p.drawRect(0, 92, 196, 13);

    // The track: up the lift hill, down the drop, round the loop, home.
    QPainterPath track;
    // A segment starts where the one before ended, so moving an end point reshapes two of them.
    // The crest bends towards (64, 10) but peaks at y = 14, halfway along its curve.
    track.moveTo(4, 88);
    track.lineTo(18, 88);
    track.lineTo(58, 18);
    track.quadTo(64, 10, 70, 18);
    track.cubicTo(84, 50, 90, 88, 112, 88);
    track.cubicTo(150, 88, 158, 62, 146, 44);
    track.cubicTo(134, 28, 112, 40, 120, 60);
    track.cubicTo(128, 80, 160, 88, 192, 88);

    QPen supports(paletteColor(20), 1.5);
    p.setPen(supports);
    // Steps follow the track's length, not x, giving 16 points from 0.08 to 0.98. Those at y 86 or
    // lower down get no post, which leaves out the flat run at 88. The posts go in before the
    // track so that it covers their tops.
    for (qreal t = 0.08; t < 1.0; t += 0.06) {
        const QPointF at = track.pointAtPercent(t);
        if (at.y() < 86)
            p.drawLine(at, QPointF(at.x(), 92));
    }
    p.setPen(QPen(paletteColor(171), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(track);
    p.setPen(QPen(paletteColor(18), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(track);

    // A train of three cars cresting the lift hill.
    p.setPen(QPen(paletteColor(12), 0.8));
    p.setBrush(paletteColor(54));
    for (int car = 0; car < 3; ++car) {
        const QPointF at = track.pointAtPercent(0.17 + car * 0.022);
        // The car's box is centred on x and ends at y - 1, just above the middle of the track. It
        // stays upright on slopes.
        p.drawRoundedRect(QRectF(at.x() - 3.5, at.y() - 6, 7, 5), 1.5, 1.5);
    }
    p.end();
    return image;
}

} // namespace rw::icons
