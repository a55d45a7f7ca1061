#pragma once

#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QPointF>
#include <QRgb>
#include <QSize>

class QAction;
class QLabel;

namespace rw {

class MainForm;
class TrackViewCanvas;

// The track as the game shows it, in a window of its own that the player
// sizes: drawn at the window's size in the screen's own pixels, zoomed with
// the wheel (about the pointer), + and -, back to the whole track with 0;
// turned with [ and ] or by dragging with the left button; moved about with
// the right or middle button while zoomed. It shows whatever the main
// window's document holds after each change and undo.
class TrackViewWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit TrackViewWindow(MainForm& form);

    // Which of the game's four views is shown.
    int view() const { return view_; }
    // How many times larger than the whole track fitted to the window.
    double zoom() const { return zoom_; }
    // What the window shows, in device pixels: the visible part of the
    // drawing at the zoom, on the backdrop.
    const QImage& shownImage() const { return shown_; }

    // Brings the picture up to date with the document.
    void refresh();

    void turn(int clockwiseQuarters);
    // Zooms by steps (negative zooms out), keeping the drawing's point under
    // at (device pixels in the shown image) where it is.
    void zoomBy(int steps, QPointF at);
    void zoomBy(int steps);
    void fit();
    // Moves the drawing by delta device pixels.
    void pan(QPointF delta);

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class TrackViewCanvas;

    void canvasResized();
    // The size the drawing is rendered at for the zoom, and where its top
    // left corner lands in the shown image.
    QSize drawingSize() const;
    QPointF drawingOrigin(QSize drawing) const;
    void compose();
    void clampZoom();

    MainForm& form_;
    TrackViewCanvas* canvas_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QList<QRgb> palette_;

    int view_ = 0;
    double zoom_ = 1.0;
    // The drawing's point at the middle of the window, as a fraction of
    // its width and height: kept through resizes and zooms.
    QPointF centre_{0.5, 0.5};

    // The drawing at the zoom, redrawn only when its size, the view or the
    // design changes; panning only shows another part of it.
    QImage drawing_;
    int drawingView_ = -1;
    bool drawingStale_ = true;
    QImage shown_;
};

} // namespace rw
