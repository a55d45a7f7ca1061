// The track view's own window driven as a player drives it: its keys, the
// wheel and drags on the picture, and the main window's commands behind it.

#include <QtTest>

#include <QAction>
#include <QLabel>
#include <QSettings>

#include "app/main_form.h"
#include "app/preview_view.h"
#include "app/track_view_window.h"
#include "plan/track_render.h"
#include "scripted_dialogs.h"
#include "window_under_test.h"
#include "support/test_support.h"
#include "support/track_files.h"

namespace {

// The smallest rectangle holding every pixel of the track: neither the
// backdrop nor the ground it stands on.
QRect trackBounds(const QImage& image, QRgb backdrop, QRgb ground)
{
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb colour = row[x] & 0xFFFFFFu;
            if (colour != (backdrop & 0xFFFFFFu) && colour != (ground & 0xFFFFFFu)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

class TrackViewTest : public rw::test::WindowUnderTest {
    Q_OBJECT

private:

    rw::TrackViewWindow* window() const { return form->trackViewWindow(); }
    QWidget* canvas() const { return window()->findChild<QWidget*>(QStringLiteral("TrackViewCanvas")); }
    QString status() const { return window()->findChild<QLabel*>(QStringLiteral("TrackViewStatus"))->text(); }
    QImage shown() const { return window()->shownImage().convertToFormat(QImage::Format_RGB32); }
    QRect bounds() const
    {
        const rw::TrackPalette palette = rw::trackPaletteOf(form->document().session().design());
        const QList<QRgb> colours = rw::createGamePalette();
        return trackBounds(shown(), colours.at(palette.background), colours.at(palette.ground));
    }
    void trigger(const char* name) { form->findChild<QAction*>(QLatin1String(name))->trigger(); }
    void press(int key) { QTest::keyClick(canvas(), Qt::Key(key)); }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, canvas()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &event);
    }
    // A press at from, moves in steps of 10 pixels to to, and the release.
    void drag(QPointF from, QPointF to, Qt::MouseButton button)
    {
        mouse(QEvent::MouseButtonPress, from, button, button);
        const QPointF step = (to - from) / 10;
        for (int i = 1; i <= 10; ++i)
            mouse(QEvent::MouseMove, from + step * i, Qt::NoButton, button);
        mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }
    void wheel(QPointF at, int notches)
    {
        QWheelEvent event(at, canvas()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas(), &event);
    }

private slots:
    void initTestCase()
    {
        prepareTestProgram();
    }

    void init()
    {
        QVERIFY(startWindow());
        rw::test::writeFile(dir->file("wooden.TD4"), rw::test::readTestData("wooden-simple.TD4"));
        form->openAtStart(dir->file("wooden.TD4"));
        QVERIFY(form->document().session().isLoaded());
        const QSize mainSize = form->size();
        trigger("ViewTrackWindowItem");
        QVERIFY(window() && window()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        window()->resize(600, 500);
        QTRY_COMPARE(window()->shownImage().size(), canvas()->size() * canvas()->devicePixelRatioF());
        // The picture's window leaves the main window as it was.
        QCOMPARE(form->size(), mainSize);
    }

    void cleanup() { stopWindow(); }

    void followsAChangeAndItsUndo()
    {
        QVERIFY2(window()->windowTitle().startsWith(QStringLiteral("Track View - wooden.TD4")),
                 qPrintable(window()->windowTitle()));
        QCOMPARE(status(), QStringLiteral("View 1 of 4"));
        const QImage before = shown();
        trigger("MakeMirrorImageItem");
        QVERIFY(window()->isWindowModified());
        QVERIFY(shown() != before);
        trigger("UndoItem");
        QCOMPARE(shown(), before);
        // Undone from the picture's own window, it is the same history.
        trigger("RedoItem");
        QVERIFY(shown() != before);
        QTest::keyClick(canvas(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(shown(), before);
        QVERIFY(!form->document().canUndo());
    }

    void drawsAtTheWindowsSize()
    {
        // Drawn anew at each size, the track fills a long window along its
        // length and a tall one along its height (less the narrow margin),
        // which a picture merely scaled would not.
        for (const QSize size : {QSize(1000, 300), QSize(300, 900)}) {
            window()->resize(size);
            QTRY_COMPARE(window()->shownImage().size(), canvas()->size() * canvas()->devicePixelRatioF());
            const QRect box = bounds();
            const QSize image = shown().size();
            QVERIFY2(box.width() >= image.width() * 0.9 || box.height() >= image.height() * 0.9,
                     qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(box.width()).arg(box.height())
                                    .arg(image.width()).arg(image.height())));
            QVERIFY(box.width() <= image.width() * 0.96 && box.height() <= image.height() * 0.96);
        }
    }

    void zoomsByKeysAndTheWheel()
    {
        const QImage whole = shown();
        const QRect fitted = bounds();
        QVERIFY(fitted.isValid());

        press(Qt::Key_Minus);
        press(Qt::Key_Minus);
        QCOMPARE(window()->zoom(), 0.64);
        const QRect out = bounds();
        QVERIFY2(std::abs(out.width() - fitted.width() * 0.64) <= 3, qPrintable(QString::number(out.width())));
        QVERIFY(std::abs(out.height() - fitted.height() * 0.64) <= 3);
        QVERIFY(std::abs(out.center().x() - fitted.center().x()) <= 2);

        press(Qt::Key_Plus);
        const QRect in = bounds();
        QVERIFY2(std::abs(in.width() - out.width() * 1.25) <= 3, qPrintable(QString::number(in.width())));
        QVERIFY(std::abs(in.height() - out.height() * 1.25) <= 3);

        press(Qt::Key_0);
        QCOMPARE(window()->zoom(), 1.0);
        QCOMPARE(shown(), whole);

        // The wheel zooms about the pointer: at the track's left end, the
        // end stays under it while the rest grows away to the right.
        const QPointF at(fitted.left(), fitted.center().y());
        wheel(at, 1);
        QCOMPARE(window()->zoom(), 1.25);
        const QRect wheeled = bounds();
        QVERIFY2(std::abs(wheeled.left() - fitted.left()) <= 2, qPrintable(QString::number(wheeled.left())));
        const int grown = fitted.left() + int(fitted.width() * 1.25);
        QVERIFY2(wheeled.right() >= std::min(grown, shown().width() - 1) - 2, qPrintable(QString::number(wheeled.right())));
        QVERIFY(wheeled.right() > fitted.right());
        wheel(at, -1);
        QCOMPARE(shown(), whole);

        // Zoomed in, dragging with the right button moves the drawing.
        wheel(at, 1);
        const QImage before = shown();
        drag(QPointF(300, 200), QPointF(260, 200), Qt::RightButton);
        const QImage after = shown();
        const int w = before.width() - 40, h = before.height();
        QCOMPARE(after.copy(0, 0, w, h), before.copy(40, 0, w, h));
        QCOMPARE(window()->view(), 0);
    }

    void zoomStopsWhereTheDrawingWouldOutgrowItsBound()
    {
        for (int i = 0; i < 30; ++i)
            press(Qt::Key_Plus);
        const QSize device = canvas()->size() * canvas()->devicePixelRatioF();
        // A 600-pixel view goes past six times before the bound stops it.
        QVERIFY2(window()->zoom() > 6.0, qPrintable(QString::number(window()->zoom())));
        QVERIFY(window()->zoom() * std::max(device.width(), device.height()) <= 4096.5);
        for (int i = 0; i < 30; ++i)
            press(Qt::Key_Minus);
        QCOMPARE(window()->zoom(), 0.25);
    }

    void aMazeSaysItHasNoTrack()
    {
        const QImage track = shown();
        // A hedge maze of two pieces, as the game lays its walls out.
        rw::test::Bytes maze(8058, 0);
        maze[0] = 20;
        maze[6] = 1;
        maze[56] = 16;
        maze[58] = 17;
        maze[60] = 255;
        rw::test::writeFile(dir->file("maze.TD4"), rw::test::encodeDesign(maze));
        form->openAtStart(dir->file("maze.TD4"));
        QVERIFY(form->document().session().isMaze());
        QVERIFY(window()->windowTitle().startsWith(QStringLiteral("Track View - maze.TD4")));
        // Not the backdrop alone, which would look like a drawing that failed.
        QVERIFY(shown() != track);
        QVERIFY(bounds().isValid());
    }

    void turnsByKeysAndDrags()
    {
        const QImage first = shown();
        press(Qt::Key_BracketRight);
        QCOMPARE(status(), QStringLiteral("View 2 of 4"));
        const QImage second = shown();
        QVERIFY(second != first);
        press(Qt::Key_BracketLeft);
        QCOMPARE(status(), QStringLiteral("View 1 of 4"));
        QCOMPARE(shown(), first);

        // A quarter turn for every 80 pixels dragged; right turns as ] does.
        drag(QPointF(200, 200), QPointF(290, 200), Qt::LeftButton);
        QCOMPARE(status(), QStringLiteral("View 2 of 4"));
        QCOMPARE(shown(), second);
        drag(QPointF(400, 200), QPointF(230, 210), Qt::LeftButton);
        QCOMPARE(status(), QStringLiteral("View 4 of 4"));
        QCOMPARE(window()->zoom(), 1.0);
    }
};

QTEST_MAIN(TrackViewTest)
#include "track_view_test.moc"
