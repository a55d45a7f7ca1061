// The track editor window driven as a player drives it: keys in the editor,
// scripted dialogs, and the design document and files checked behind it.

#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTableView>
#include <QTreeWidget>

#include "app/main_form.h"
#include "app/new_design_dialog.h"
#include "app/piece_palette.h"
#include "app/preview_view.h"
#include "app/track_editor_pictures.h"
#include "app/track_editor_window.h"
#include "scripted_dialogs.h"
#include "window_under_test.h"
#include "rules/ride_names.h"
#include "session/design_record.h"
#include "support/test_support.h"
#include "plan/plan_picture.h"
#include "track/piece_joins.h"
#include "track/track_walk.h"

namespace {

// Code first, then flags. Comparing a chosen offer with one of these therefore also checks that it
// carries no chain lift or other flag.
constexpr rw::TrackElement Flat{0, 0}, RightTurn3{43, 0};

// Drops the flags, so a comparison tells only which pieces stand in which order; tests that care
// about marks read the flags themselves.
std::vector<std::uint8_t> codesOf(const std::vector<rw::TrackElement>& track)
{
    std::vector<std::uint8_t> codes;
    for (const rw::TrackElement& e : track)
        codes.push_back(e.code);
    return codes;
}

} // namespace

// Each test gets a fresh window from init and loses it in cleanup. Answers are queued in dialogs
// before the key or menu item that opens the dialog; a dialog with no answer queued is cancelled
// or answered No, yet still recorded, so comparing what take() returns also catches a dialog
// nobody expected.
class TrackEditorTest : public rw::test::WindowUnderTest {
    Q_OBJECT

private:

    QString path(const char* name) const { return QString::fromStdString(dir->file(name)); }
    // May be null until the editor has been opened, which is why openEditor and newDesign test the
    // pointer before they use the window.
    rw::TrackEditorWindow* editor() const { return form->trackEditor(); }

    // Ends the whole test program when the control is not found: QVERIFY returns without a value,
    // so it can't be used in a function that has to return one.
    template <typename T>
    T* child(QObject* in, const char* name) const
    {
        T* w = in->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    rw::PiecePalette* palette() const { return child<rw::PiecePalette>(editor(), "PiecePalette"); }
    QTableView* list() const { return child<QTableView>(editor(), "PieceList"); }
    QString stateLine() const { return child<QLabel>(editor(), "TrackStateLine")->text(); }
    // Returns a copy, so it has to be called again after each edit; a track kept from before a key
    // press does not follow the change.
    std::vector<rw::TrackElement> track() const { return form->document().session().track(); }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The key goes to whatever holds the focus, not to a named control, so a test also fails
        // when an earlier step left the focus in the wrong place.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    void type(const QString& text)
    {
        // The focus is looked up again for each character. toLatin1 gives 0 for a character
        // outside Latin-1, so only plain text can be typed this way.
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    // Ctrl+F, then the words: the palette keeps what holds them.
    void find(const QString& words)
    {
        // Nothing here clears words typed earlier, so a second search works only if the shortcut
        // leaves the box ready for new ones. A failed check returns from this helper alone; the
        // calling test is marked as failed but runs on.
        press(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(palette()->filterBox()));
        type(words);
    }

    void openEditor()
    {
        form->findChild<QAction*>(QStringLiteral("TrackEditorItem"))->trigger();
        QVERIFY(editor() && editor()->isVisible());
        // Activation is granted by the window system some time later, and
        // QApplication::focusWidget() follows the active window, so keys pressed before the wait
        // ends could miss the editor.
        editor()->activateWindow();
        QTRY_VERIFY(editor()->isActiveWindow());
    }

    // A design from nothing, as File > New Design... makes it.
    void newDesign(const char* rideType, int stationLength)
    {
        // Forgets what earlier steps recorded, so that the first record read below belongs to this
        // command.
        dialogs->take();
        // The scripted dialog looks the name up in the window's own list and cancels if it is not
        // there, so it must be spelled exactly as listed.
        dialogs->newDesignAnswers << qMakePair(QString::fromLatin1(rideType), stationLength);
        form->findChild<QAction*>(QStringLiteral("NewDesignItem"))->trigger();
        // The prefix is 12 characters long. A question shown before the dialog would be recorded
        // first and fail here, and value(0) gives an empty string rather than a crash when nothing
        // was shown.
        QCOMPARE(dialogs->take().value(0).left(12), QStringLiteral("new design: "));
        QCOMPARE(QString::fromStdString(rw::rideTypeName(form->document().session().design().rideType())),
                 QString::fromLatin1(rideType));
        QVERIFY(editor() && editor()->isVisible());
        editor()->activateWindow();
        QTRY_VERIFY(editor()->isActiveWindow());
    }

private slots:
    // Qt Test runs this once before the first test, and init and cleanup around each one.
    void initTestCase()
    {
        prepareTestProgram();
    }

    void init()
    {
        // When this check fails in init, Qt Test skips the test function, so no test runs on a
        // window that did not start.
        QVERIFY(startWindow());
    }

    void cleanup() { stopWindow(); }

    // The circuit is a one-tile station, two right quarter turns, a flat piece running back
    // opposite the station, and two more turns: four quarter turns make the full circle, and the
    // flat piece makes up for the station's length.
    void aCircuitBuiltFromNothingByKeysClosesSavesAndReopens()
    {
        newDesign("Wooden Roller Coaster", 1);
        // Places count from 0 and the piece count itself is the place after the last piece, so
        // with one piece the end is place 1.
        QCOMPARE(editor()->place(), std::size_t(1));
        QVERIFY2(stateLine().startsWith(QStringLiteral("Not a circuit (ends 1 tile ahead of the station); 1 piece")),
                 qPrintable(stateLine()));

        find(QStringLiteral("right quarter turn 3"));
        press(Qt::Key_Return);
        // Built from the box, the keys are the list's again: Enter builds
        // the same piece once more.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list()));
        press(Qt::Key_Return);
        // Escape in the box clears the words and keeps the piece chosen.
        press(Qt::Key_F, Qt::ControlModifier);
        press(Qt::Key_Escape);
        QCOMPARE(palette()->filterBox()->text(), QString());
        QCOMPARE(palette()->chosen(), std::optional(RightTurn3));
        // With the words cleared the full choice is back, not just the pieces that matched them.
        QVERIFY(palette()->shownOffers().size() > 10);
        // Other names hold this word too, such as "flat to down", so the choice must fall on the
        // piece whose whole name it is.
        find(QStringLiteral("flat"));
        QCOMPARE(palette()->chosen(), std::optional(Flat));
        press(Qt::Key_Return);
        find(QStringLiteral("right quarter turn 3"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        QCOMPARE(codesOf(track()), (std::vector<std::uint8_t>{1, 43, 43, 0, 43, 43}));
        QCOMPARE(editor()->place(), std::size_t(6));
        QVERIFY2(stateLine().startsWith(QStringLiteral("Closed circuit; 6 pieces, room for")), qPrintable(stateLine()));

        // The editor's undo keys and the main window's menu are one history.
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(track().size(), std::size_t(5));
        // The list has one row more than the track has pieces: the last row stands for the place
        // after the end, so five pieces give six rows.
        QCOMPARE(list()->model()->rowCount(), 6);
        QVERIFY(stateLine().startsWith(QStringLiteral("Not a circuit")));
        // The edit was undone with the editor's key and is redone from the main window's menu,
        // which works only if both use the same history.
        form->findChild<QAction*>(QStringLiteral("RedoItem"))->trigger();
        QCOMPARE(track().size(), std::size_t(6));
        QCOMPARE(list()->model()->rowCount(), 7);
        press(Qt::Key_Z, Qt::ControlModifier);
        press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(track().size(), std::size_t(6));
        QCOMPARE(editor()->place(), std::size_t(6)); // still building at the end

        // A closed circuit is saved without a question.
        dialogs->saveAnswers << path("circuit.TD4");
        press(Qt::Key_S, Qt::ControlModifier);
        // The path offered is empty because this design has not been saved before, and a single
        // record means no question followed it.
        QCOMPARE(dialogs->take(), QStringList{QStringLiteral("save: ")});
        QVERIFY(QFileInfo::exists(path("circuit.TD4")));
        QVERIFY(!editor()->isWindowModified());
        QVERIFY(editor()->windowTitle().startsWith(QStringLiteral("Track Editor - circuit.TD4")));

        // Reopened from the editor, the same pieces are listed and drawn.
        QVERIFY(dialogs->yesNoAnswers.isEmpty());
        // If this key did change the track, opening a file would first ask about the unsaved edit,
        // and the first record below would be a question.
        press(Qt::Key_Delete); // the last row is no piece: nothing to delete
        dialogs->openAnswers << path("circuit.TD4");
        press(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(dialogs->take().value(0).left(6), QStringLiteral("open: "));
        QCOMPARE(codesOf(track()), (std::vector<std::uint8_t>{1, 43, 43, 0, 43, 43}));
        QCOMPARE(list()->model()->rowCount(), 7);
        // Row 3 is the fourth piece, and column 1 holds its name.
        QCOMPARE(list()->model()->index(3, 1).data().toString(), QStringLiteral("flat"));
        QVERIFY(stateLine().startsWith(QStringLiteral("Closed circuit")));
        const QImage drawn = child<QLabel>(editor(), "EditorTrack")->pixmap().toImage();
        QVERIFY(!drawn.isNull());
        QSet<QRgb> colours;
        // Every second pixel in both directions is enough to count colours, and reads only a
        // quarter of the picture.
        for (int y = 0; y < drawn.height(); y += 2)
            for (int x = 0; x < drawn.width(); x += 2)
                colours.insert(drawn.pixel(x, y));
        QVERIFY2(colours.size() > 8, "the track is drawn, not only its backdrop");
    }

    void theListsKeysMoveAlongTheTrackAndEditThePieceSelected()
    {
        newDesign("Wooden Roller Coaster", 1);
        list()->setFocus();
        // Left and right choose among what is offered without leaving the list.
        const std::vector<rw::TrackElement> offered = palette()->shownOffers();
        QVERIFY(offered.size() > 2);
        press(Qt::Key_Right);
        QCOMPARE(palette()->chosen(), std::optional(offered[1]));
        press(Qt::Key_Left);
        // The second Left is pressed at the first offer already, and the choice must stay there
        // rather than wrap round to the last.
        press(Qt::Key_Left);
        QCOMPARE(palette()->chosen(), std::optional(offered[0]));

        // Enter builds at the place and moves on; Insert keeps the piece
        // it put in selected.
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        QCOMPARE(codesOf(track()), (std::vector<std::uint8_t>{1, 0, 0}));
        QCOMPARE(editor()->place(), std::size_t(3));
        press(Qt::Key_Up);
        QCOMPARE(editor()->place(), std::size_t(2));
        // The new piece goes in before piece 2 and takes that number, so an unchanged place means
        // the new piece is the one selected.
        press(Qt::Key_Insert);
        QCOMPARE(codesOf(track()), (std::vector<std::uint8_t>{1, 0, 0, 0}));
        QCOMPARE(editor()->place(), std::size_t(2));

        // C, I and S mark the piece selected; a mark the ride refuses is said.
        press(Qt::Key_C);
        // Place 2 selects the third piece, which is track()[2] and row 2 of the list; column 3
        // shows its marks.
        QCOMPARE(track()[2].flags & rw::ChainLiftBit, rw::ChainLiftBit);
        QCOMPARE(list()->model()->index(2, 3).data().toString(), QStringLiteral("chain"));
        press(Qt::Key_S);
        press(Qt::Key_S);
        QCOMPARE(list()->model()->index(2, 3).data().toString(), QStringLiteral("chain, scheme 2"));
        press(Qt::Key_I);
        // The list holds this one message, so neither the builds nor the marks before it showed a
        // dialog.
        QCOMPARE(dialogs->take(), QStringList{QStringLiteral("message: Wooden Roller Coaster builds no piece inverted.")});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list()));

        // At the end of the track the marks go on the last piece built.
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        QCOMPARE(editor()->place(), std::size_t(4));
        press(Qt::Key_C);
        QCOMPARE(track()[3].flags & rw::ChainLiftBit, rw::ChainLiftBit);
        // Back to place 2, the piece marked with both chain and scheme, for the deletion below.
        press(Qt::Key_Up);
        press(Qt::Key_Up);

        // Delete takes the piece selected, Backspace the one before the place.
        press(Qt::Key_Delete);
        QCOMPARE(codesOf(track()), (std::vector<std::uint8_t>{1, 0, 0}));
        // The piece behind has moved up into the gap. Its flags are the chain lift and nothing
        // else, so the scheme went with the deleted piece.
        QCOMPARE(track()[2].flags, rw::ChainLiftBit);
        press(Qt::Key_Backspace);
        // Backspace took piece 1, the one before place 2, and the place moved back with the track.
        // What is left is the station and the piece with the chain lift.
        QCOMPARE(codesOf(track()), (std::vector<std::uint8_t>{1, 0}));
        QCOMPARE(editor()->place(), std::size_t(1));
    }

    void thePaletteOffersWhatMayGoAtThePlaceSelected()
    {
        dialogs->openAnswers << QString::fromStdString(rw::test::testDataPath("wooden-simple.TD4"));
        form->findChild<QAction*>(QStringLiteral("OpenItem"))->trigger();
        openEditor();
        const std::size_t pieces = track().size();
        list()->setFocus();
        // The start, a place between two pieces and the end; the loop finishes at the end, where
        // the Up key below sets out from.
        for (const std::size_t place : {std::size_t(0), std::size_t(3), pieces}) {
            editor()->setPlace(place);
            const rw::PlaceOffers offers = form->document().offersAt(place, rw::PlaceKind::Insert);
            QCOMPARE(palette()->shownOffers(), offers.offered);
        }
        // Up from the end walks the places back one by one.
        press(Qt::Key_Up);
        QCOMPARE(editor()->place(), pieces - 1);
        QCOMPARE(palette()->shownOffers(), form->document().offersAt(pieces - 1).offered);

        // A word keeps the pieces that hold it, and names those that may not
        // go here with the reason.
        find(QStringLiteral("vertical loop"));
        QVERIFY(palette()->shownOffers().empty());
        // With no offer matching, the first top-level entry is the group of refused pieces, and
        // its children read as the name, a colon and the reason.
        const QString notHere = palette()->list()->topLevelItem(0)->child(0)->text(0);
        QVERIFY2(notHere.startsWith(QStringLiteral("left vertical loop: ")), qPrintable(notHere));

        // The piece whose whole name is typed is chosen, whatever is listed
        // before it.
        newDesign("Wooden Roller Coaster", 1);
        // A piece is offered only where it joins the one before it, so the piece that leads into
        // the slope has to be built before the slope itself can be looked for.
        find(QStringLiteral("flat to down"));
        press(Qt::Key_Return);
        find(QStringLiteral("down 25"));
        QCOMPARE(palette()->chosen(), std::optional(rw::TrackElement{10, 0}));
    }

    void anEditToTheTrackSaysTheStatisticsPredateIt()
    {
        dialogs->openAnswers << QString::fromStdString(rw::test::testDataPath("wooden-simple.TD4"));
        form->findChild<QAction*>(QStringLiteral("OpenItem"))->trigger();
        form->findChild<QAction*>(QStringLiteral("ViewStatisticsItem"))->trigger();
        openEditor();
        QLabel* note = child<QLabel>(editor(), "StatisticsNote");
        auto* stats = form->findChild<QPlainTextEdit*>(QStringLiteral("StatsMemo"));
        const QString sentence = QString::fromUtf8(rw::StatisticsBeforeTrackChange.data());
        QVERIFY(!note->isVisible());
        QVERIFY(!stats->toPlainText().contains(sentence));

        // Place 4 is a piece of this six-piece track, so Delete really changes it.
        editor()->setPlace(4);
        list()->setFocus();
        press(Qt::Key_Delete);
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), sentence);
        // The sentence goes above the statistics with an empty line between, and the statistics
        // text itself stays.
        QVERIFY(stats->toPlainText().startsWith(sentence + QStringLiteral("\n\nFile Format = ")));

        // Undo brings back the track the statistics belong to, so the note has to go from both
        // windows and not stay on once set.
        press(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!note->isVisible());
        QVERIFY(!stats->toPlainText().contains(sentence));
    }

    void savingATrackThatDoesNotCloseAsksFirst()
    {
        newDesign("Wooden Roller Coaster", 3);
        // The distance is the station's own length: three station tiles in a row end three tiles
        // ahead of where they began.
        const QString question =
            QStringLiteral("question: The track does not close (ends 3 tiles ahead of the station).\nSave anyway?");
        // Only the path is queued. The question finds no answer and counts as No, so no file may
        // appear and the design must stay modified.
        dialogs->saveAnswers << path("open.TD4");
        press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(dialogs->take(), (QStringList{QStringLiteral("save: "), question}));
        QVERIFY(!QFileInfo::exists(path("open.TD4")));
        QVERIFY(editor()->isWindowModified());

        dialogs->saveAnswers << path("open.TD4");
        dialogs->yesNoAnswers << true;
        press(Qt::Key_S, Qt::ControlModifier);
        // The path offered is still empty, so the one picked in the refused save was not kept as
        // the design's own.
        QCOMPARE(dialogs->take(), (QStringList{QStringLiteral("save: "), question}));
        QVERIFY(QFileInfo::exists(path("open.TD4")));
        QVERIFY(!editor()->isWindowModified());
    }

    void theKeysStayInTheEditorAcrossItsDialogs()
    {
        newDesign("Wooden Roller Coaster", 2);
        list()->setFocus();
        // Between dialogs a window manager may keep another window active a
        // while; the editor's own focus is where the keys go back to.
        QLineEdit elsewhere;
        elsewhere.show();
        QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
        elsewhere.activateWindow();
        elsewhere.setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&elsewhere));
        // The new design is unsaved, so opening another asks first whether to abandon it; without
        // this Yes the file dialog would not be reached.
        dialogs->yesNoAnswers << true;
        dialogs->openAnswers << QString::fromStdString(rw::test::testDataPath("wooden-simple.TD4"));
        // Triggered directly, because a key press would now go to the other window's box.
        child<QAction>(editor(), "EditorOpenItem")->trigger();
        QCOMPARE(dialogs->take().size(), 2); // the abandon question, then the file
        QCOMPARE(track().size(), std::size_t(6));
        // The focus moves only once the editor is active again, so this waits for it rather than
        // checking at once.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list()));
    }

    void theNewDesignDialogTakesOnlyAListedRideTypeTyped()
    {
        rw::NewDesignDialog dialog({QStringLiteral("Wooden Roller Coaster"), QStringLiteral("Steel Roller Coaster")},
                                   rw::NewDesignChoice{0, 4});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* box = child<QComboBox>(&dialog, "NewRideType");
        // What is typed replaces the name offered; a part of a name is none.
        QTest::keyClicks(box->lineEdit(), QStringLiteral("steel"));
        QCOMPARE(box->currentText(), QStringLiteral("steel"));
        dialog.accept();
        // The text matches no whole name, so accepting must leave the dialog open.
        QVERIFY(dialog.isVisible());
        // A whole name counts whatever its capitals: this one is found as index 1.
        box->lineEdit()->setText(QStringLiteral("STEEL roller coaster"));
        child<QSpinBox>(&dialog, "NewStationLength")->setValue(6);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.choice().rideType, 1);
        QCOMPARE(dialog.choice().stationLength, 6);
    }

    void theSelectedPieceIsMarkedOnBothPictures()
    {
        // Needs no window: the document and the drawing functions are used directly.
        rw::DesignDocument doc;
        QVERIFY(doc.newDesign("Wooden Roller Coaster", 1).done);
        const std::vector<rw::TrackElement> circuit = {{1, 8}, RightTurn3, RightTurn3, Flat, RightTurn3, RightTurn3};
        QVERIFY(doc.replaceTrack(circuit).done);
        const rw::TrackWalk walk = rw::walkTrack(circuit);
        const QSize size(400, 300);
        // Counts only pixels of exactly the selection colour, so one blended with its surroundings
        // is not taken for part of the mark.
        const auto marked = [](const QImage& image) {
            QList<QPoint> points;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) == rw::SelectionColour)
                        points << QPoint(x, y);
            return points;
        };

        // On the plan, the outline is on the piece's own tiles.
        const rw::PlanLayout layout = rw::planLayout(walk, size.width(), size.height());
        for (const std::size_t piece : {std::size_t(0), std::size_t(3), std::size_t(4)}) {
            const QList<QPoint> points = marked(rw::markedPlan(walk, size, piece));
            QVERIFY(!points.isEmpty());
            const int s = layout.tileSize;
            for (const QPoint& p : points) {
                bool onPiece = false;
                for (const rw::PlanTile& t : walk.tilesOf(walk.pieces[piece])) {
                    // Tiles are counted from the walk's smallest x and y: with 16-pixel tiles, one
                    // two to the right of minX starts 32 pixels right of originX.
                    const QRect tile(layout.originX + (t.x - walk.minX) * s, layout.originY + (t.y - walk.minY) * s, s, s);
                    // The outline may stray an eighth of a tile outward, 2 pixels for a 16-pixel
                    // tile. A piece can cover several tiles, and a point near any one of them will
                    // do.
                    onPiece = onPiece || tile.adjusted(-s / 8, -s / 8, s / 8, s / 8).contains(p);
                }
                QVERIFY2(onPiece, qPrintable(QStringLiteral("piece %1: (%2, %3)").arg(piece).arg(p.x()).arg(p.y())));
            }
        }

        // In the game's view each piece's mark is a line of its own.
        const QList<QRgb> palette = rw::createGamePalette();
        // The two calls differ only in the piece, 0 for the station and 3 for the flat piece
        // opposite, so different points mean the mark follows the piece.
        const QList<QPoint> first = marked(rw::markedTrack(doc.session().design(), walk, size, 0, 0, palette));
        const QList<QPoint> fourth = marked(rw::markedTrack(doc.session().design(), walk, size, 0, 3, palette));
        QVERIFY(first.size() > 10);
        QVERIFY(fourth.size() > 10);
        QVERIFY(first != fourth);
    }
};

// Supplies main with a QApplication, which the widgets need. The class has Q_OBJECT in a source
// file, so its generated moc code is included after it.
QTEST_MAIN(TrackEditorTest)
#include "track_editor_test.moc"
