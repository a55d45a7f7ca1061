/*
 * Shows the rendered track as a picture that can be zoomed, moved and turned. The view is
 * described by zoom_, centre_ and view_; the canvas turns wheel and drag events into calls that
 * change them, and these end in compose(). That renders the track again only if the design, the
 * size or the view has changed, then lays the drawing into shown_, which the canvas paints. Sizes
 * and origins are in device pixels, so the canvas multiplies mouse positions by the pixel ratio
 * before passing them on.
 */
#include "app/track_view_window.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QWheelEvent>

#include "app/main_form.h"
#include "app/preview_view.h"
#include "app/window_actions.h"
#include "plan/track_render.h"
#include "platform/path_names.h"
#include "session/status_words.h"

namespace rw {

namespace {

// Zoom 1 makes the drawing exactly as large as the view. One step in gives 1.25 and one step out
// 0.8; at the smallest zoom a view 800 wide holds a drawing 200 wide.
constexpr double ZoomStep = 1.25;
constexpr double MinZoom = 0.25;
constexpr double MostZoom = 16.0;
// The drawing is held whole at the zoom: this bounds its memory (16 MB of
// palette indexes and as much again as colours) and the time to draw it.
constexpr int LargestDrawing = 4096;
// How far the pointer goes, dragged, for each quarter turn.
constexpr int TurnDragDistance = 80;


// Along one side: where the drawing's near edge lands in a view of
// viewLength pixels showing the point at fraction centre of the drawing in
// the middle. A drawing smaller than the view stays in its middle.
double originAlong(double viewLength, double drawingLength, double centre)
{
    if (drawingLength <= viewLength)
        return (viewLength - drawingLength) / 2;
    // Clamped so that no gap opens between the drawing's edge and the view's. In a view of 800
    // with a drawing of 1600, centre 0.5 gives offset 400 and so origin -400; centre 0.1 would
    // give -240 and is held at 0.
    const double offset = std::clamp(centre * drawingLength - viewLength / 2, 0.0, drawingLength - viewLength);
    return -offset;
}

// The centre fraction that puts the drawing's near edge at origin.
double centreFor(double viewLength, double drawingLength, double origin)
{
    if (drawingLength <= viewLength)
        return 0.5;
    // The inverse of originAlong(): origin -400 with the same lengths gives (400 + 400) / 1600 =
    // 0.5. An origin beyond the edge is clamped before it is stored, so a drag past the edge
    // leaves nothing to undo when the pointer comes back.
    const double offset = std::clamp(-origin, 0.0, drawingLength - viewLength);
    return (offset + viewLength / 2) / drawingLength;
}

} // namespace

// The window's picture, and the wheel and the drags on it.
class TrackViewCanvas : public QWidget {
public:
    explicit TrackViewCanvas(TrackViewWindow& window)
        : QWidget(&window)
        , window_(window)
    {
        setObjectName(QStringLiteral("TrackViewCanvas"));
        // Qt does not clear the background of such a widget, so paintEvent() has to cover its
        // whole area.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(160, 120);
        setFocusPolicy(Qt::StrongFocus);
        setToolTip(QStringLiteral("Wheel, + and - zoom, 0 shows the whole track; drag or [ and ] turn it; "
                                  "drag with the right button to move it"));
    }

    // The canvas size in device pixels: 801 wide at a ratio of 1.5 gives 1202. It is at least 1
    // each way, because clampZoom() divides by it.
    QSize deviceSize() const
    {
        const qreal ratio = devicePixelRatioF();
        return QSize(std::max(1, int(std::lround(width() * ratio))), std::max(1, int(std::lround(height() * ratio))));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (window_.shown_.isNull())
            painter.fillRect(rect(), Qt::black);
        else
            painter.drawImage(QPointF(0, 0), window_.shown_);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        window_.canvasResized();
    }

    void wheelEvent(QWheelEvent* event) override
    {
        // Wheels that turn in small steps (touchpads) zoom once a notch's
        // worth has gathered.
        wheelAngle_ += event->angleDelta().y();
        // A notch is 120 units. Three events of 50 make 150, which gives one step and leaves 30
        // for later; the division truncates towards zero, so turning the other way works alike.
        const int steps = wheelAngle_ / 120;
        wheelAngle_ -= steps * 120;
        if (steps != 0)
            window_.zoomBy(steps, event->position() * devicePixelRatioF());
        event->accept();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton
            || event->button() == Qt::MiddleButton) {
            // A second button pressed during a drag takes the drag over, starting from where the
            // pointer is now.
            dragButton_ = event->button();
            last_ = event->position();
            turnFrom_ = event->position().x();
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (dragButton_ == Qt::LeftButton) {
            // Dragged right, the track turns clockwise, as Turn Right turns it.
            const double moved = event->position().x() - turnFrom_;
            // Whole quarters only: 170 pixels give 2, turnFrom_ advances by 160 and the remaining
            // 10 count towards the next one. A drag to the left gives negative quarters.
            const int quarters = int(moved / TurnDragDistance);
            if (quarters != 0) {
                turnFrom_ += quarters * TurnDragDistance;
                window_.turn(quarters);
            }
        } else if (dragButton_ != Qt::NoButton) {
            // The right and middle buttons move the drawing by the distance since the last event,
            // scaled to device pixels.
            window_.pan((event->position() - last_) * devicePixelRatioF());
        }
        last_ = event->position();
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Releasing another button than the one that drags does not end the drag.
        if (event->button() == dragButton_)
            dragButton_ = Qt::NoButton;
        event->accept();
    }

private:
    TrackViewWindow& window_;
    // Wheel movement not yet turned into a step, between -119 and 119 once an event has been
    // handled.
    int wheelAngle_ = 0;
    Qt::MouseButton dragButton_ = Qt::NoButton;
    QPointF last_;
    double turnFrom_ = 0;
};

TrackViewWindow::TrackViewWindow(MainForm& form)
    : QMainWindow(&form, Qt::Window)
    , form_(form)
    , palette_(createGamePalette())
{
    setObjectName(QStringLiteral("TrackViewWindow"));
    setWindowTitle(QStringLiteral("Track View"));
    canvas_ = new TrackViewCanvas(*this);
    setCentralWidget(canvas_);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("TrackViewStatus"));
    statusBar()->addWidget(status_, 1);
    zoomLabel_ = new QLabel(this);
    zoomLabel_->setObjectName(QStringLiteral("TrackViewZoom"));
    statusBar()->addPermanentWidget(zoomLabel_);

    auto action = [this](QMenu* menu, const char* name, const QString& caption, const QList<QKeySequence>& keys,
                         auto slot) { return addWindowAction(this, menu, name, caption, keys, slot); };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    action(file, "TrackViewCloseItem", QStringLiteral("&Close"), {QKeySequence(Qt::CTRL | Qt::Key_W)},
           [this] { close(); });
    // Undone here or in the main window, it is the one history.
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    action(edit, "TrackViewUndoItem", QStringLiteral("&Undo"), QKeySequence::keyBindings(QKeySequence::Undo),
           [this] { form_.playFrom(this, [](DesignDocument& doc) { return doc.undo(); }); });
    action(edit, "TrackViewRedoItem", QStringLiteral("&Redo"),
           {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
           [this] { form_.playFrom(this, [](DesignDocument& doc) { return doc.redo(); }); });
    QMenu* viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    // The equals key is listed because many keyboards have plus on it with Shift, so zooming in
    // needs no Shift there.
    action(viewMenu, "ZoomInItem", QStringLiteral("Zoom &In"),
           {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal), QKeySequence(QKeySequence::ZoomIn)},
           [this] { zoomBy(1); });
    action(viewMenu, "ZoomOutItem", QStringLiteral("Zoom &Out"),
           {QKeySequence(Qt::Key_Minus), QKeySequence(QKeySequence::ZoomOut)}, [this] { zoomBy(-1); });
    action(viewMenu, "ZoomFitItem", QStringLiteral("&Whole Track"), {QKeySequence(Qt::Key_0)}, [this] { fit(); });
    viewMenu->addSeparator();
    action(viewMenu, "TrackViewTurnLeftItem", QStringLiteral("Turn &Left"), {QKeySequence(Qt::Key_BracketLeft)},
           [this] { turn(-1); });
    action(viewMenu, "TrackViewTurnRightItem", QStringLiteral("Turn &Right"), {QKeySequence(Qt::Key_BracketRight)},
           [this] { turn(1); });

    connect(&form_, &MainForm::documentChanged, this, [this] {
        if (isVisible())
            refresh();
    });
    resize(800, 600);
}

void TrackViewWindow::refresh()
{
    const DesignSession& session = form_.document().session();
    if (!session.isLoaded()) {
        close();
        return;
    }
    const std::string name = fileNamePart(session.fileName());
    setWindowTitle(QStringLiteral("Track View - ")
                   + (name.empty() ? QStringLiteral("New Design") : QString::fromStdString(name))
                   + QStringLiteral("[*]"));
    setWindowModified(session.isModified());
    // compose() compares only the size and the view, so a changed design has to be announced by
    // this flag.
    drawingStale_ = true;
    compose();
}

void TrackViewWindow::turn(int clockwiseQuarters)
{
    view_ = turnedTrackView(view_, clockwiseQuarters);
    compose();
}

// Zooming from the keys or the menu holds the middle of the view in place.
void TrackViewWindow::zoomBy(int steps)
{
    const QSize view = canvas_->deviceSize();
    zoomBy(steps, QPointF(view.width() / 2.0, view.height() / 2.0));
}

// Keeps the point at the given device pixel where it is while the drawing grows or shrinks. In a
// view 800 wide at zoom 1, x = 600 is at fraction 0.75; at 1.25 the drawing is 1000 wide, its edge
// moves to 600 - 750 = -150 and the centre becomes (150 + 400) / 1000 = 0.55. The old size and
// origin must be read before zoom_ changes.
void TrackViewWindow::zoomBy(int steps, QPointF at)
{
    const QSize view = canvas_->deviceSize();
    const QSize before = drawingSize();
    const QPointF origin = drawingOrigin(before);
    // The point of the drawing under the pointer, as fractions of it.
    const QPointF under((at.x() - origin.x()) / before.width(), (at.y() - origin.y()) / before.height());
    zoom_ *= std::pow(ZoomStep, steps);
    // Back to exactly the whole track when the steps come back to it.
    if (std::abs(zoom_ - 1.0) < 1e-9)
        zoom_ = 1.0;
    // The limit is applied before the new size is taken, so that the centre is worked out for the
    // zoom really used.
    clampZoom();
    const QSize after = drawingSize();
    const QPointF moved(at.x() - under.x() * after.width(), at.y() - under.y() * after.height());
    centre_ = QPointF(centreFor(view.width(), after.width(), moved.x()),
                      centreFor(view.height(), after.height(), moved.y()));
    compose();
}

// Needs no clampZoom(): the upper limit is never below 1.
void TrackViewWindow::fit()
{
    zoom_ = 1.0;
    centre_ = QPointF(0.5, 0.5);
    compose();
}

// Takes device pixels. Along a side where the drawing is no longer than the view, centreFor()
// answers 0.5 and nothing moves.
void TrackViewWindow::pan(QPointF delta)
{
    const QSize view = canvas_->deviceSize();
    const QSize drawing = drawingSize();
    const QPointF origin = drawingOrigin(drawing) + delta;
    centre_ = QPointF(centreFor(view.width(), drawing.width(), origin.x()),
                      centreFor(view.height(), drawing.height(), origin.y()));
    compose();
}

void TrackViewWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    refresh();
    canvas_->setFocus();
}

// The zoom limit depends on the view's size, so it is applied again here. The centre is a fraction
// of the drawing and needs no change.
void TrackViewWindow::canvasResized()
{
    clampZoom();
    if (isVisible())
        compose();
}

void TrackViewWindow::clampZoom()
{
    // A view of 1024 by 768 allows min(16, 4, 5.33) = 4. The outer max keeps zoom 1 possible in a
    // view longer than LargestDrawing, and keeps the upper bound above MinZoom, as std::clamp()
    // requires.
    const QSize view = canvas_->deviceSize();
    const double most = std::max(1.0, std::min({MostZoom, double(LargestDrawing) / view.width(),
                                                double(LargestDrawing) / view.height()}));
    zoom_ = std::clamp(zoom_, MinZoom, most);
}

QSize TrackViewWindow::drawingSize() const
{
    // At least 1 each way, as zoomBy() divides by these lengths.
    const QSize view = canvas_->deviceSize();
    return QSize(std::max(1, int(std::lround(view.width() * zoom_))),
                 std::max(1, int(std::lround(view.height() * zoom_))));
}

QPointF TrackViewWindow::drawingOrigin(QSize drawing) const
{
    const QSize view = canvas_->deviceSize();
    return QPointF(originAlong(view.width(), drawing.width(), centre_.x()),
                   originAlong(view.height(), drawing.height(), centre_.y()));
}

void TrackViewWindow::compose()
{
    const DesignSession& session = form_.document().session();
    if (!session.isLoaded())
        return;
    const QSize view = canvas_->deviceSize();
    const QSize size = drawingSize();
    // Panning changes none of these, so it reuses the drawing and only lays it out anew.
    if (drawingStale_ || drawing_.size() != size || drawingView_ != view_) {
        drawing_ = previewImage(renderTrack(session.design(), size.width(), size.height(), view_), palette_);
        drawingView_ = view_;
        drawingStale_ = false;
    }
    const QPointF origin = drawingOrigin(size);
    shown_ = QImage(view, QImage::Format_RGB32);
    // Shows around a drawing smaller than the view. value() yields a default colour if the index
    // lies outside the palette.
    shown_.fill(palette_.value(trackPaletteOf(session.design()).background));
    {
        QPainter painter(&shown_);
        // Rounded to whole pixels so that the drawing is copied as it is and not blended between
        // pixels.
        painter.drawImage(QPointF(std::round(origin.x()), std::round(origin.y())), drawing_);
        if (session.isMaze()) {
            painter.setPen(QColor(0xC0, 0xC0, 0xC0));
            painter.drawText(shown_.rect().adjusted(16, 0, -16, 0), Qt::AlignCenter | Qt::TextWordWrap,
                             QString::fromLatin1(NoTrackToDraw));
        }
    }
    // Set only after the painting above, which counts in device pixels; a painter on an image with
    // the ratio set would scale its coordinates. With it set, the canvas can draw the image at its
    // origin and fill itself exactly.
    shown_.setDevicePixelRatio(canvas_->devicePixelRatioF());
    status_->setText(QString::fromStdString(trackViewStatus(view_)));
    zoomLabel_->setText(QStringLiteral("Zoom %1%").arg(std::lround(zoom_ * 100)));
    canvas_->update();
}

} // namespace rw
