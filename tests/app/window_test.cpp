// Flow tests of the main window: each drives the real window through its
// commands, with scripted dialogs, and checks the design bytes, the files,
// the widgets and the dialogs shown.

#include <QtTest>

#include <QAbstractItemView>
#include <QMimeData>
#include <QSettings>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

#include "app/about_box.h"
#include "app/choice_combo_box.h"
#include "app/main_form.h"
#include "app/preview_view.h"
#include "app/status_line.h"
#include "plan/plan_picture.h"
#include "plan/track_render.h"
#include "preview/preview_image.h"
#include "preview/picture_formats.h"
#include "preview/preview_import.h"
#include "scripted_dialogs.h"
#include "window_under_test.h"
#include "support/picture_files.h"
#include "support/preview_files.h"
#include "support/test_support.h"
#include "support/track_files.h"
#include "support/transparent_picture.h"
#include "track/track_walk.h"

using rw::test::Bytes;

namespace {

// One track piece as the design stores it: a code byte, then a flag byte. Flags default to 0, so a
// list such as {{0}, {0}, {141}} reads as a list of codes and a test spells out flags where it
// checks them.
struct Element {
    std::uint8_t code;
    std::uint8_t flags = 0;
};

// The design bytes a test wants to set, the rest being zero. Tests fill it with designated
// initializers, which C++ takes in declaration order, so moving a field breaks callers that name
// it beside its neighbours.
struct DesignFields {
    std::uint8_t rideType = 0;
    std::uint8_t vehicle = 0;
    std::uint8_t mode = 1;
    // Three pieces of code 0 by default: in the shorter layout they fill bytes 56 to 61 and the
    // end mark lands on byte 62. They do not lead back to the start, so tests that need a closed
    // circuit load the wooden-simple data instead.
    std::vector<Element> elements = {{0}, {0}, {0}};
    // Decides three things together in makeDesign: the size, the flag in byte 7 and where the
    // pieces begin. Setting one of them without the others would describe a layout that
    // contradicts itself.
    bool expansion = false;
    // The stored byte, not the figure the window shows: 10 appears as 22 in SpeedEdit and 255 as
    // 574. Tests therefore compare byte 40 and the text separately.
    std::uint8_t speed = 10;
};

// A design of the size the game writes, with the fields the window reads.
Bytes makeDesign(const DesignFields& fields)
{
    // Zero-filled, so whatever the fields do not name is 0. Both sizes leave room for 4000 pieces
    // and the end mark: 56 + 2 * 4000 = 8056 is below 8058, and 196 + 8000 = 8196 is below 8198.
    Bytes d(fields.expansion ? 8198 : 8058, 0);
    d[0] = fields.rideType;
    d[1] = fields.vehicle;
    d[6] = fields.mode;
    // The layout's generation sits in these bits: 0x04 is 1 for the expansion layout, and
    // failedOpensLeaveTheOpenDesignAsItWas sets 0x08, generation 2, to get a design of the second
    // game.
    d[7] = fields.expansion ? 0x04 : 0x00;
    d[40] = fields.speed;
    // The pieces start later in the expansion layout. Converting such a design must therefore move
    // them from byte 196 to byte 56, not just shorten the data.
    std::size_t at = fields.expansion ? 196 : 56;
    for (const Element& e : fields.elements) {
        d[at++] = e.code;
        d[at++] = e.flags;
    }
    // Closes the piece list right after the last piece. The rest of the data is zero and code 0 is
    // a piece of its own, so without this mark the zeros would read as more track.
    d[at] = 255;
    return d;
}

// The palette index the sample preview holds at a point, before any mirroring. Pictures are 254
// wide, so a mirrored picture's pixel x is expected to be previewByte(253 - x, y).
std::uint8_t previewByte(int x, int y) { return rw::test::samplePixel(x, y); }

// The file whose pixels previewByte predicts. The two belong together: a test writes this one
// beside a design and compares what is shown, or saved, with the other.
Bytes makePreview() { return rw::test::samplePreviewFile(); }

// An owned copy of the bytes, so a test can keep the state from before a command and compare it
// after the document has moved on.
Bytes designOf(const rw::MainForm& form)
{
    const auto bytes = form.document().session().design().bytes();
    return Bytes(bytes.begin(), bytes.end());
}

// The entries in list order, so comparing with a QStringList checks the order and the count along
// with the texts. The design's own entry, where there is one, is expected first.
QStringList items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

// A test here writes files into the test's folder, queues the answers the dialogs will need,
// triggers a command and then takes the log of dialogs shown. Answers have to be queued before the
// command, because the dialog is answered while the command runs. Taking the log empties it, so a
// test takes it once after its preparation to have a later check see the new dialogs alone.
class WindowTest : public rw::test::WindowUnderTest {
    Q_OBJECT

private:

    // The file's path as text, which is the form dialogs answer with and messages quote. The file
    // helpers take dir->file directly.
    QString path(const char* name) const { return QString::fromStdString(dir->file(name)); }

    // Builds, encodes and writes a design, then returns its path, so a call can stand inside
    // open(...) as its argument.
    QString writeDesign(const char* name, const DesignFields& fields)
    {
        rw::test::writeFile(dir->file(name), rw::test::encodeDesign(makeDesign(fields)));
        return path(name);
    }

    // Finds a control by object name and type. A wrong name and a wrong type both give null, and
    // qFatal then ends the whole run with the name, so callers can use the result without checking
    // it.
    template <typename T>
    T* child(const char* name) const
    {
        T* w = form->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

    // Runs a menu command as choosing it would. QAction::trigger does nothing while the action is
    // disabled, which statisticsViewAndConversion uses to show that a command is off before a
    // design is loaded.
    void trigger(const char* action) { child<QAction>(action)->trigger(); }

    // Opens a file through the Open command. With unsaved changes the abandon question comes
    // before the file dialog, so the caller must have queued a yes for it. The dialog stays in the
    // log as its first or second entry until the test takes it.
    void open(const QString& file)
    {
        dialogs->openAnswers << file;
        trigger("OpenItem");
    }

    // Picks an item as a user would; the window reacts to user picks only.
    void pick(const char* boxName, const QString& text)
    {
        QComboBox* box = child<QComboBox>(boxName);
        // findText gives -1 for a text that is not listed. The check then returns from pick alone:
        // the failure is recorded, but the calling test goes on with its next line.
        const int index = box->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        // setCurrentIndex does not emit activated, the signal Qt keeps for a choice made by the
        // user, so it is emitted by hand. The index is set first so that a handler reading the box
        // sees the new entry.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // True when the window closed and no dialog has been shown since the log was last taken.
    // Dialogs a test left in the log would count as asking, so it has to take them first. A
    // successful close also hides the window; a test that goes on shows it again.
    bool closesWithoutAsking()
    {
        const bool closed = form->close();
        return closed && dialogs->take().isEmpty();
    }

    // The caption without Qt's placeholder for the unsaved-changes marker.
    QString caption() const { return QString(form->windowTitle()).remove(QStringLiteral("[*]")); }

    QStringList statsLines() { return child<QPlainTextEdit>("StatsMemo")->toPlainText().split(QLatin1Char('\n')); }

    // What the picture area shows now. The preview, the plan and the track view share this one
    // label, so the result depends on the view chosen before the call.
    QImage shownPreview() { return child<QLabel>("TP4Image")->pixmap().toImage(); }

private slots:
    // Qt Test calls this once, before the first init, so it is the place for what the whole run
    // needs and not for what a single test changes.
    void initTestCase()
    {
        prepareTestProgram();
    }

    // Runs before each test function. If the window does not start, the failed check makes Qt Test
    // skip that function, so the tests can use form, dialogs and dir without checking them.
    void init()
    {
        QVERIFY(startWindow());
    }

    // Runs after each test function, also after one that failed halfway, so no test has to stop
    // the window itself.
    void cleanup() { stopWindow(); }

    void startsEmptyWithTheDesignControlsDisabled()
    {
        QCOMPARE(caption(), QStringLiteral("Ridewright"));
        QCOMPARE(form->centralWidget()->size(), QSize(347, 239));
        // Without a design there is nothing for these to act on. EditBtn is among them although it
        // is checked further down: disabled says it cannot be pressed yet, checked says which view
        // is showing.
        for (const char* name : {"RideTypeComboBox", "VehicleTypeComboBox", "OpModeComboBox", "SaveBtn",
                                 "StatisticsBtn", "EditBtn", "TP4Btn", "MirrorBtn", "SpeedUpBtn", "OldFormatBtn"})
            QVERIFY2(!child<QWidget>(name)->isEnabled(), name);
        QVERIFY(!child<QAction>("SaveItem")->isEnabled());
        QVERIFY(child<QToolButton>("EditBtn")->isChecked());
        QCOMPARE(child<QToolButton>("MirrorBtn")->toolTip(), QStringLiteral("Make Mirror Image"));
        // shortcut() returns the first key of an action that may have several. The standard quit
        // keys are bound as well, and this holds Alt+X in first place, the one a menu displays.
        QCOMPARE(child<QAction>("ExitItem")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
    }

    // The status line's face is set when it first speaks, which may be a
    // control's hint before any design is open.
    void aHintFirstStillSpeaksInTheStatusLinesFace()
    {
        // A status tip sent to the main window is how Qt delivers a control's hint. No message has
        // been shown before it in this test, so the face must be set on this path too.
        QStatusTipEvent tip(QStringLiteral("Open a track design"));
        QCoreApplication::sendEvent(form.get(), &tip);
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("Open a track design"));
        QCOMPARE(form->statusBar()->font().pixelSize(), 11);
    }

    void openFillsTheListsAndCorrectionsAreNotChanges()
    {
        // Vehicle 42 and mode 0 are never offered, but they are the game's:
        // opening keeps both as the design's own entries. Vehicle 74 is no
        // edition's: opening replaces it, says so, and it is no change.
        const QString file = writeDesign("loop.TD4", {.rideType = 0, .vehicle = 42, .mode = 0, .speed = 10});
        open(file);

        QCOMPARE(dialogs->take(), QStringList{QStringLiteral("open: RCT Track Files (*.TD4 *.td4 *.Td4 *.tD4 *.TP4 *.tp4 *.Tp4 *.tP4);;All Files (*)")});
        QCOMPARE(caption(), QStringLiteral("Ridewright - loop.TD4"));
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("loop.TD4 loaded; loads in every edition"));
        QCOMPARE(form->statusBar()->font().pixelSize(), 11); // the status line's own face, not the window's
        QCOMPARE(child<QLineEdit>("SpeedEdit")->text(), QStringLiteral("22"));

        QComboBox* rideTypes = child<QComboBox>("RideTypeComboBox");
        QCOMPARE(rideTypes->count(), 37);
        QCOMPARE(rideTypes->currentText(), QStringLiteral("Wooden Roller Coaster"));
        // 63 vehicles the ride offers plus the design's own entry. The design opened next has its
        // vehicle replaced by an offered one, and its list is back to 63.
        QCOMPARE(child<QComboBox>("VehicleTypeComboBox")->count(), 64);
        // The trains the game names alike are told apart where they stand
        // in one list, each by the ride it was made for.
        const QStringList vehicleNames = items(child<QComboBox>("VehicleTypeComboBox"));
        // A set drops duplicates, so equal sizes mean that no two entries read alike.
        QCOMPARE(QSet<QString>(vehicleNames.begin(), vehicleNames.end()).size(), vehicleNames.size());
        QVERIFY(vehicleNames.contains(QStringLiteral("Roller Coaster Train (Steel Corkscrew Roller Coaster)")));
        // The design's own entry stands at index 0, ahead of what the ride offers. Later tests
        // pick it again by that index.
        QCOMPARE(child<QComboBox>("VehicleTypeComboBox")->currentIndex(), 0);
        QCOMPARE(child<QComboBox>("VehicleTypeComboBox")->currentText(), QStringLiteral("Ferris Wheel (this design's)"));
        QCOMPARE(items(child<QComboBox>("OpModeComboBox")),
                 (QStringList{"Normal Mode (this design's)", "Continuous Circuit Mode",
                              "Reverse-Incline Launched Shuttle Mode", "Powered Launch Mode", "Boat Hire Mode",
                              "Station to Station Mode", "Race Mode", "LIM-Powered Launch Mode"}));
        QCOMPARE(child<QComboBox>("OpModeComboBox")->currentIndex(), 0);

        // Showing a value as an extra entry must not write to the design: vehicle 42 and mode 0
        // are still in bytes 1 and 6.
        Bytes design = designOf(*form);
        QCOMPARE(design[1], std::uint8_t(42));
        QCOMPARE(design[6], std::uint8_t(0));

        // Opened without an abandon answer queued, which works because the first design still
        // counts as unchanged.
        open(writeDesign("reserved.TD4", {.rideType = 0, .vehicle = 74}));
        QCOMPARE(dialogs->take().last(), QStringLiteral("information: This design's vehicle (code 74) is not one "
                                                        "Ridewright knows; saving will store Roller Coaster Train "
                                                        "instead."));
        QCOMPARE(caption(), QStringLiteral("Ridewright - reserved.TD4"));
        QCOMPARE(child<QComboBox>("VehicleTypeComboBox")->count(), 63);
        QCOMPARE(child<QComboBox>("VehicleTypeComboBox")->currentText(),
                 QStringLiteral("Roller Coaster Train (Steel Roller Coaster)"));
        design = designOf(*form);
        // The replacement is already in the design's bytes, not just in the list, so a save stores
        // vehicle 0 as the message announced.
        QCOMPARE(design[1], std::uint8_t(0));
        QVERIFY(child<QWidget>("SaveBtn")->isEnabled());
        QVERIFY(child<QWidget>("SpeedUpBtn")->isEnabled());
        // The design is in the original layout already, so there is nothing to convert. The button
        // and its menu item must agree.
        QVERIFY(!child<QWidget>("OldFormatBtn")->isEnabled());
        QVERIFY(!child<QAction>("ConvertToOriginalRCTItem")->isEnabled());
        // The vehicle was replaced while opening, yet closing asks nothing: a correction made on
        // the way in is not a change by the user.
        QVERIFY(closesWithoutAsking());
    }

    void openLoadsTheCompanionPreviewInAnyLetterCase()
    {
        const QString file = writeDesign("loop.TD4", {});
        // The design ends in .TD4 and its preview in lower-case .tp4, so on a file system that
        // tells cases apart a plain swap of the extension would miss it.
        rw::test::writeFile(dir->file("loop.tp4"), makePreview());
        writeDesign("bare.TD4", {});

        open(file);
        QVERIFY(form->document().session().hasPreview());
        trigger("ViewTP4imageItem");
        QVERIFY(child<QToolButton>("TP4Btn")->isChecked());
        QVERIFY(!child<QWidget>("TP4Image")->isHidden());
        QVERIFY(child<QWidget>("RideTypeComboBox")->isHidden());
        const QList<QRgb> palette = rw::createGamePalette();
        QImage shown = shownPreview();
        QCOMPARE(shown.size(), QSize(254, 200));
        // Two opposite corners, the two columns on either side of the middle (126 and 127 of 254)
        // and a point inside. A shift of a row or a column, or a fault at the middle, changes at
        // least one of them.
        for (const QPoint p : {QPoint(0, 0), QPoint(126, 7), QPoint(127, 7), QPoint(253, 199), QPoint(40, 100)})
            QCOMPARE(shown.pixel(p), palette[previewByte(p.x(), p.y())]);

        // Opening a design without a preview must drop the picture of the one before. The area
        // keeps its 254 by 200 size and turns black, rather than showing a picture that belongs to
        // another design.
        open(path("bare.TD4"));
        QVERIFY(!form->document().session().hasPreview());
        shown = shownPreview();
        QCOMPARE(shown.size(), QSize(254, 200));
        QCOMPARE(shown.pixel(10, 10), qRgb(0, 0, 0));
        QCOMPARE(shown.pixel(253, 199), qRgb(0, 0, 0));
    }

    void abandonQuestions()
    {
        const QString file = writeDesign("loop.TD4", {.speed = 10});
        open(file);
        dialogs->take();
        // Called on the form directly, since the default mode 1 keeps the speed controls hidden.
        // It changes the design all the same.
        form->speedSpinButtonUpClick();           // an unsaved change
        const Bytes changed = designOf(*form);

        // No: no file dialog, nothing changes.
        dialogs->yesNoAnswers << false;
        trigger("OpenItem");
        QCOMPARE(dialogs->take(), QStringList{QStringLiteral("question: Abandon changes to loop.TD4 ?")});
        QCOMPARE(designOf(*form), changed);

        dialogs->yesNoAnswers << false;
        // close() returns false when the window refuses, which is what No to the abandon question
        // must lead to.
        QVERIFY(!form->close());
        QCOMPARE(dialogs->take(), QStringList{QStringLiteral("question: Abandon changes to loop.TD4 ?")});

        // Yes, then cancel the file dialog: the design stays, and so do its
        // unsaved changes; closing still asks.
        dialogs->yesNoAnswers << true;
        trigger("OpenItem");
        // The question and the file dialog. No open answer is queued, so the file dialog counts as
        // cancelled. Saying yes to abandoning must not throw the changes away before a new design
        // has been loaded.
        QCOMPARE(dialogs->take().size(), 2);
        QCOMPARE(designOf(*form), changed);
        dialogs->yesNoAnswers << false;
        QVERIFY(!form->close());
        QCOMPARE(dialogs->take(), QStringList{QStringLiteral("question: Abandon changes to loop.TD4 ?")});
    }

    void rideTypeChangeRefillsVehiclesThenModes()
    {
        // Vehicle 13 allows shuttle mode, code 4. The new ride type allows neither, so this one
        // pick has to replace both values.
        open(writeDesign("golf.TD4", {.rideType = 0, .vehicle = 13, .mode = 4}));
        QCOMPARE(child<QComboBox>("OpModeComboBox")->currentText(), QStringLiteral("Shuttle Mode"));

        pick("RideTypeComboBox", QStringLiteral("Miniature Golf"));
        QCOMPARE(items(child<QComboBox>("VehicleTypeComboBox")), QStringList{"Golfers"});
        QCOMPARE(items(child<QComboBox>("OpModeComboBox")), QStringList{"Continuous Circuit Mode"});
        // The three bytes changed together: the ride type picked, then the one vehicle that ride
        // has, then the one mode left. The vehicle has to be settled before the modes, because the
        // modes offered depend on it.
        const Bytes design = designOf(*form);
        QCOMPARE(design[0], std::uint8_t(67));
        QCOMPARE(design[1], std::uint8_t(68));
        QCOMPARE(design[6], std::uint8_t(1));
        // The ride type box keeps its items.
        QCOMPARE(child<QComboBox>("RideTypeComboBox")->count(), 37);
        // The change is unsaved and no answer is queued, so the abandon question is not answered
        // with yes and the window stays open.
        QVERIFY(!form->close());
    }

    void vehicleChangeRemovesShuttleMode()
    {
        open(writeDesign("train.TD4", {.rideType = 0, .vehicle = 13, .mode = 4}));
        QComboBox* modes = child<QComboBox>("OpModeComboBox");
        // Eight with shuttle mode and seven without it. Mode 4 is on offer for vehicle 13, so it
        // needs no entry of the design's own.
        QCOMPARE(modes->count(), 8);
        QVERIFY(modes->findText(QStringLiteral("Shuttle Mode")) >= 0);

        QComboBox* vehicles = child<QComboBox>("VehicleTypeComboBox");
        // Chosen by position here, then announced by hand as pick does. Entry 0 is the ride's
        // first offered vehicle, code 0.
        vehicles->setCurrentIndex(0);
        emit vehicles->activated(0);
        QCOMPARE(modes->count(), 7);
        QCOMPARE(modes->findText(QStringLiteral("Shuttle Mode")), -1);
        QCOMPARE(modes->currentText(), QStringLiteral("Continuous Circuit Mode"));
        QCOMPARE(designOf(*form)[1], std::uint8_t(0));
        // Shuttle mode is gone from the list, so the design cannot keep code 4; it falls back to
        // mode 1. The byte and the selected text must name the same mode.
        QCOMPARE(designOf(*form)[6], std::uint8_t(1));

        pick("OpModeComboBox", QStringLiteral("Station to Station Mode"));
        QCOMPARE(designOf(*form)[6], std::uint8_t(8));
        // The speed also belongs to mode 8. It is hidden in mode 1, which
        // makeHighSpeedAndTheSpinArrows checks, so picking a mode has to update it.
        QVERIFY(!child<QWidget>("SpeedEdit")->isHidden());
    }

    void flatGroundNoticeOffersOnlyTheCurrentRideType()
    {
        // Nothing may carry element 213; the notice comes while the ride type
        // box is filled, before the vehicle and mode boxes. The file was
        // edited by hand (its checksum is stale): the game did not build it.
        rw::test::writeFile(dir->file("odd.TD4"), rw::test::withStaleChecksum(rw::test::encodeDesign(
                                                      makeDesign({.rideType = 21, .elements = {{213}}}))));
        // -1 marks that no notice has come yet. The callback stores the count at the first notice
        // alone, because a second one, about the checksum, follows once the boxes are filled.
        int vehiclesDuringNotice = -1;
        dialogs->duringInformation = [&] {
            if (vehiclesDuringNotice < 0)
                vehiclesDuringNotice = child<QComboBox>("VehicleTypeComboBox")->count();
        };
        open(path("odd.TD4"));
        // mid(1) skips the open dialog. The order is part of the check: the notice about the ride
        // comes before the one about the checksum.
        QCOMPARE(dialogs->take().mid(1),
                 (QStringList{QStringLiteral("information: This ride can not be built on flat ground.\n"
                                             "Piece 1 (air thrust top cap) is listed for no ride type."),
                              QStringLiteral("information: odd.TD4's checksum matches no edition of the game; saving "
                                             "writes a correct one.")}));
        QCOMPARE(vehiclesDuringNotice, 0);
        QVERIFY(child<QLabel>("UnlistedLabel")->isHidden());
        // No ride type lists the piece, so the box holds nothing but the design's own type, marked
        // as such. The vehicle box is still filled in full afterwards.
        QCOMPARE(items(child<QComboBox>("RideTypeComboBox")), QStringList{"Spiral Slide (this design's)"});
        QCOMPARE(child<QComboBox>("RideTypeComboBox")->currentIndex(), 0);
        QCOMPARE(child<QComboBox>("VehicleTypeComboBox")->count(), 63);
        QCOMPARE(designOf(*form)[0], std::uint8_t(21));
    }

    void aDesignTheGameSavedOpensAsItsOwnRideTypeAndSaysWhatTheTablesLack()
    {
        // An inverted coaster's twist, which only its own row of the tables
        // lists, and large half loops, which only the twister's does: as the
        // second pack saves it, the ride opens as what the game built.
        const Bytes design = makeDesign(
            {.rideType = 3, .vehicle = 80, .elements = {{1}, {52}, {0}, {183}, {186}, {0}}, .expansion = true});
        rw::test::writeFile(dir->file("loops.TD4"), rw::test::encodeDesignAs(design, 120001));
        open(path("loops.TD4"));
        QCOMPARE(dialogs->take().size(), 1); // the open dialog, and no box
        // The entry carries no mark. A file whose checksum is the game's own vouches for its ride
        // type, while the hand-edited copy further down gets the same name with the mark.
        QCOMPARE(items(child<QComboBox>("RideTypeComboBox")), QStringList{"Inverted Roller Coaster"});
        QCOMPARE(child<QComboBox>("RideTypeComboBox")->currentIndex(), 0);
        QLabel* line = child<QLabel>("UnlistedLabel");
        // Pieces count from 1. The codes are 1, 52, 0, 183, 186, 0, so the two half loops are
        // pieces 4 and 5, and neighbours are written as a range.
        QCOMPARE(line->text(), QStringLiteral("Pieces 4-5 (large half loops) are not in Ridewright's tables for "
                                              "other ride types"));
        QVERIFY(line->isVisible());
        // Inside the fixed window, clear of the lists and of the speed.
        QWidget* client = child<QWidget>("Client");
        // The label must end inside the client area and keep clear of the controls around it. The
        // window has a fixed size, so text that runs over would be cut off rather than make room.
        QVERIFY(line->geometry().bottom() < client->height());
        QVERIFY(!line->geometry().intersects(child<QWidget>("SpeedEdit")->geometry()));
        QVERIFY(!line->geometry().intersects(child<QWidget>("OpModeComboBox")->geometry()));

        // A line of the editing view, gone with it and back with it.
        trigger("ViewStatisticsItem");
        QVERIFY(line->isHidden());
        trigger("ViewEditingItem");
        QVERIFY(line->isVisible());

        // The longest line the words allow, beside the speed of a launch, is
        // shown whole: eight places and the count of the rest, three kinds
        // and the count of the rest.
        std::vector<Element> many = {{1}, {0}, {52}};
        // Three pieces come first, then each code with three plain pieces behind it, so the
        // unlisted ones are pieces 4, 8, 12 and so on to 48. Being apart, they cannot be joined
        // into ranges. Twelve places give eight named and 4 more; their seven kinds give three
        // named and 4 more.
        for (const std::uint8_t code : {183, 174, 187, 193, 197, 211, 199, 186, 175, 188, 194, 198})
            many.insert(many.end(), {{code}, {0}, {0}, {0}});
        rw::test::writeFile(dir->file("many.TD4"),
                            rw::test::encodeDesignAs(makeDesign({.rideType = 3, .vehicle = 80, .mode = 3,
                                                                 .elements = many, .expansion = true}),
                                                     120001));
        open(path("many.TD4"));
        QCOMPARE(line->text(), QStringLiteral("Pieces 4, 8, 12, 16, 20, 24, 28, 32 and 4 more (large half loops, "
                                              "barrel rolls, flyer twists and 4 more kinds) are not in Ridewright's "
                                              "tables for other ride types"));
        QVERIFY(!child<QWidget>("SpeedEdit")->isHidden());
        // heightForWidth is the height the wrapped text needs at the label's width. If it exceeded
        // the label's height, the last line would be cut.
        QVERIFY(line->heightForWidth(line->width()) <= line->height());
        QVERIFY(!line->geometry().intersects(child<QWidget>("SpeedEdit")->geometry()));
        dialogs->take();

        // The same track edited by hand has no warrant from the game: the box
        // of old, and no line.
        rw::test::writeFile(dir->file("edited.TD4"), rw::test::withStaleChecksum(rw::test::encodeDesign(design)));
        open(path("edited.TD4"));
        // Entry 0 of the log is the open dialog, entry 1 the notice, of which the first line alone
        // is compared. value(1) gives an empty text if there was no notice, so the comparison
        // fails instead of reading past the end.
        QCOMPARE(dialogs->take().value(1).section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("information: This ride can not be built on flat ground."));
        QCOMPARE(items(child<QComboBox>("RideTypeComboBox")), QStringList{"Inverted Roller Coaster (this design's)"});
        QVERIFY(line->isHidden());
        // The label is emptied as well as hidden, so the line of the design opened before cannot
        // come back when the view changes.
        QCOMPARE(line->text(), QString());
    }

    void mirrorAndMirrorBack()
    {
        // Three pieces with different flags. Mirroring turns code 16 into 17 and 81 into 82, code
        // 0 has no other side, and the flag bytes must come through unchanged.
        const QString file = writeDesign("loop.TD4", {.elements = {{16, 0x11}, {81, 17}, {0, 0x80}}});
        rw::test::writeFile(dir->file("loop.TP4"), makePreview());
        open(file);
        const Bytes before = designOf(*form);

        child<QToolButton>("MirrorBtn")->click();
        Bytes after = designOf(*form);
        QCOMPARE(after[56], std::uint8_t(17));
        QCOMPARE(after[57], std::uint8_t(0x11));
        QCOMPARE(after[58], std::uint8_t(82));
        QCOMPARE(after[59], std::uint8_t(17));
        QCOMPARE(after[60], std::uint8_t(0));
        QCOMPARE(caption(), QStringLiteral("Ridewright - loopMirror.TD4"));
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("Mirror version done"));
        QVERIFY(child<QToolButton>("MirrorBtn")->isChecked());
        QCOMPARE(child<QToolButton>("MirrorBtn")->toolTip(), QStringLiteral("Undo Mirroring"));

        trigger("ViewTP4imageItem");
        const QList<QRgb> palette = rw::createGamePalette();
        // The mirrored picture's left edge is the original's right edge: x 0 shows column 253 and
        // x 253 shows column 0, in the same row.
        QCOMPARE(shownPreview().pixel(0, 5), palette[previewByte(253, 5)]);
        QCOMPARE(shownPreview().pixel(253, 199), palette[previewByte(0, 199)]);

        trigger("MakeMirrorImageItem");
        // The second use of the command undoes the first. The bytes are compared whole, so
        // anything mirroring lost or altered for good would show here.
        QCOMPARE(designOf(*form), before);
        QCOMPARE(caption(), QStringLiteral("Ridewright - loop.TD4"));
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("Mirror version undone"));
        QVERIFY(!child<QToolButton>("MirrorBtn")->isChecked());
        QCOMPARE(child<QToolButton>("MirrorBtn")->toolTip(), QStringLiteral("Make Mirror Image"));
        QCOMPARE(shownPreview().pixel(0, 5), palette[previewByte(0, 5)]);
        QVERIFY(dialogs->take().size() == 1); // the open dialog only
        QVERIFY(closesWithoutAsking());
    }

    void mazesAreNotMirrored()
    {
        // Ride type 20 is the maze. Its two entries are hedges and not track pieces, although they
        // are stored in the same place.
        open(writeDesign("maze.TD4", {.rideType = 20, .elements = {{16}, {17}}}));
        dialogs->take();
        const Bytes before = designOf(*form);
        QToolButton* mirror = child<QToolButton>("MirrorBtn");
        mirror->click();
        QCOMPARE(dialogs->take(), QStringList{QStringLiteral("message: Sorry... unable to change Mazes")});
        QCOMPARE(designOf(*form), before);
        // Clicking a checkable button checks it before the command has had its say. After a
        // refusal it has to be set back, or it would claim a mirrored design.
        QVERIFY(!mirror->isChecked());
        QCOMPARE(caption(), QStringLiteral("Ridewright - maze.TD4"));
        QCOMPARE(form->statusBar()->currentMessage(), QString());
        // A maze shows neither vehicles nor speed, whatever its mode.
        for (const char* name : {"VehicleTypeComboBox", "LabelVehicle", "SpeedLabel", "SpeedEdit", "SpeedSpinButton"})
            QVERIFY2(child<QWidget>(name)->isHidden(), name);
        for (const char* name : {"RideTypeComboBox", "RideTypeLabel", "OpModeComboBox", "OpModeLabel"})
            QVERIFY2(!child<QWidget>(name)->isHidden(), name);
        // Mode 1 is not one a maze offers, so it is kept as the design's own entry ahead of the
        // maze mode.
        QCOMPARE(items(child<QComboBox>("OpModeComboBox")),
                 (QStringList{"Continuous Circuit Mode (this design's)", "Maze Mode"}));
        QVERIFY(!child<QWidget>("SpeedUpBtn")->isEnabled());

        // Its hedges are not drawn: the track view says so, and no preview
        // is made of them.
        trigger("ViewTrackItem");
        const QImage shown = shownPreview();
        QSet<QRgb> colours;
        // Counts the colours in the whole picture. A bare backdrop has too few, so more than two
        // means the explanation was drawn.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                colours.insert(shown.pixel(x, y));
        QVERIFY2(colours.size() > 2, "lettering over the backdrop");
        trigger("ViewEditingItem");
        trigger("MakePreviewItem");
        QCOMPARE(dialogs->take(), QStringList{QStringLiteral("message: A maze has no track to draw")});
        // The refusal must come before anything is stored: no preview, no unsaved change and no
        // switch to the preview view.
        QVERIFY(!form->document().session().hasPreview());
        QVERIFY(!form->isWindowModified());
        QVERIFY(child<QToolButton>("EditBtn")->isChecked());
    }

    void saveWritesThePreviewOnlyAfterMirroring()
    {
        const Bytes preview = makePreview();
        rw::test::writeFile(dir->file("loop.TP4"), preview);
        open(writeDesign("loop.TD4", {.elements = {{16}, {0}}}));
        dialogs->take();

        // Unmirrored, under a new name: the design only.
        form->speedSpinButtonUpClick();
        dialogs->saveAnswers << path("copy.TD4");
        trigger("SaveItem");
        // The save dialog is offered the design's present name. The log holds nothing else, so no
        // question about a preview was asked.
        QCOMPARE(dialogs->take(), QStringList{QStringLiteral("save: ") + path("loop.TD4")});
        QCOMPARE(rw::test::readDesign(dir->file("copy.TD4")), designOf(*form));
        // The preview did not change, so it is not written beside the copy.
        QVERIFY(!QFileInfo::exists(path("copy.TP4")));
        QCOMPARE(caption(), QStringLiteral("Ridewright - copy.TD4"));
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("copy.TD4 saved"));
        QVERIFY(closesWithoutAsking());
        // The successful close just before hid the window, and the rest of the test goes on with
        // the same one.
        form->show();

        // Mirrored, no preview there yet: written without a question.
        trigger("MakeMirrorImageItem");
        dialogs->saveAnswers << path("copyMirror.TD4");
        trigger("SaveItem");
        QCOMPARE(dialogs->take(), QStringList{QStringLiteral("save: ") + path("copyMirror.TD4")});
        QCOMPARE(rw::test::readDesign(dir->file("copyMirror.TD4"))[56], std::uint8_t(17));
        const Bytes written = rw::test::readFile(dir->file("copyMirror.TP4"));
        QCOMPARE(written.size(), std::size_t(52000));
        // Offset 402 holds the first pixel of row 0. After mirroring it must be the sample's last
        // pixel of that row, column 253.
        QCOMPARE(written[400 + 2], previewByte(253, 0));
        // Saving makes the mirrored design the new starting point. The button is released and
        // offers mirroring again, not an undo of the one that was saved.
        QVERIFY(!form->document().session().isMirrored());
        QVERIFY(!child<QToolButton>("MirrorBtn")->isChecked());
        QCOMPARE(child<QToolButton>("MirrorBtn")->toolTip(), QStringLiteral("Make Mirror Image"));

        // Mirrored back onto the original name: No keeps the old preview.
        trigger("MakeMirrorImageItem");
        // Mirroring a design whose name already ends in Mirror takes the word off: copyMirror
        // becomes copy, not copyMirrorMirror.
        QCOMPARE(caption(), QStringLiteral("Ridewright - copy.TD4"));
        dialogs->saveAnswers << path("loop.TD4");
        dialogs->yesNoAnswers << false;
        trigger("SaveItem");
        QCOMPARE(dialogs->take(), (QStringList{QStringLiteral("save: ") + path("copy.TD4"),
                                              QStringLiteral("question: Overwrite loop.TP4 ?")}));
        // Mirrored twice, so the first piece is back at 16. The design is written even though the
        // preview was declined, and the next line shows the old preview untouched.
        QCOMPARE(rw::test::readDesign(dir->file("loop.TD4"))[56], std::uint8_t(16));
        QCOMPARE(rw::test::readFile(dir->file("loop.TP4")), preview);
        QVERIFY(!form->document().session().isMirrored());
        QVERIFY(closesWithoutAsking());
    }

    void mirroredSaveWritesBothFilesOrNeither()
    {
        rw::test::writeFile(dir->file("loop.TP4"), makePreview());
        open(writeDesign("loop.TD4", {.elements = {{16}, {0}}}));
        trigger("MakeMirrorImageItem");
        dialogs->take();

        // A folder where the mirrored preview would go: nothing is written.
        QDir().mkdir(path("blocked.TP4"));
        dialogs->saveAnswers << path("blocked.TD4");
        trigger("SaveItem");
        QVERIFY(dialogs->take().last().startsWith(QStringLiteral("error: Cannot create file ") + path("blocked.TP4")));
        // The preview could not be created, so the design must not be left behind alone. The
        // document also stays mirrored and modified, so the save can be tried again under another
        // name.
        QVERIFY(!QFileInfo::exists(path("blocked.TD4")));
        QVERIFY(form->document().session().isMirrored());
        QVERIFY(form->document().session().isModified());

        // A preview there in another letter case is the one replaced, after asking.
        const Bytes old{1, 2, 3};
        // A three-byte file in the way, named in lower case. Its size tells afterwards whether it
        // was the one replaced.
        rw::test::writeFile(dir->file("twin.tp4"), old);
        dialogs->saveAnswers << path("twin.TD4");
        dialogs->yesNoAnswers << true;
        trigger("SaveItem");
        QCOMPARE(dialogs->take().last(), QStringLiteral("question: Overwrite twin.tp4 ?"));
        QCOMPARE(rw::test::readFile(dir->file("twin.tp4")).size(), std::size_t(52000));
        // The new picture took over the existing file. A second one differing in letter case alone
        // would leave it unclear which belongs to the design.
        QVERIFY(!QFileInfo::exists(path("twin.TP4")));
        QVERIFY(closesWithoutAsking());
    }

    void undoAndRedoEveryChangeAndTheModifiedMarker()
    {
        rw::test::writeFile(dir->file("loop.TP4"), makePreview());
        // Starts in shuttle mode so that the vehicle picked next also forces a mode change. Both
        // belong to one step of the history: a single undo must bring back the vehicle and the
        // mode.
        open(writeDesign("loop.TD4", {.rideType = 0, .vehicle = 13, .mode = 4, .elements = {{16}, {0}}}));
        dialogs->take();
        const Bytes opened = designOf(*form);
        QVERIFY(!form->isWindowModified());
        QVERIFY(!child<QAction>("UndoItem")->isEnabled());

        pick("VehicleTypeComboBox", QStringLiteral("Roller Coaster Train (facing backwards)"));
        QVERIFY(form->isWindowModified());
        QCOMPARE(child<QComboBox>("OpModeComboBox")->findText(QStringLiteral("Shuttle Mode")), -1);
        const Bytes vehicleChanged = designOf(*form);
        trigger("MakeMirrorImageItem");
        child<QLineEdit>("SpeedEdit")->setFocus();
        form->speedSpinButtonUpClick();

        // Back through the speed and the mirror, with the name and preview.
        trigger("UndoItem");
        // The first undo takes back the speed, the second the mirror, which also restores the
        // name, the button and the preview picture.
        trigger("UndoItem");
        QCOMPARE(designOf(*form), vehicleChanged);
        QCOMPARE(caption(), QStringLiteral("Ridewright - loop.TD4"));
        QVERIFY(!child<QToolButton>("MirrorBtn")->isChecked());
        trigger("ViewTP4imageItem");
        QCOMPARE(shownPreview().pixel(0, 5), rw::createGamePalette()[previewByte(0, 5)]);
        trigger("ViewEditingItem");

        // Back to the opened design: the lists as they were, nothing unsaved.
        trigger("UndoItem");
        // With the bytes as they were opened, the design counts as unmodified again, and shuttle
        // mode is back in the list because the vehicle that allows it is.
        QCOMPARE(designOf(*form), opened);
        QVERIFY(child<QComboBox>("OpModeComboBox")->findText(QStringLiteral("Shuttle Mode")) >= 0);
        QVERIFY(!form->isWindowModified());
        QVERIFY(!child<QAction>("UndoItem")->isEnabled());

        trigger("RedoItem");
        QCOMPARE(designOf(*form), vehicleChanged);
        QVERIFY(form->isWindowModified());
        trigger("RedoItem");
        QCOMPARE(caption(), QStringLiteral("Ridewright - loopMirror.TD4"));

        // Picking what is already picked is nothing to undo; a new change
        // drops what could be redone.
        pick("RideTypeComboBox", QStringLiteral("Wooden Roller Coaster"));
        QVERIFY(child<QAction>("RedoItem")->isEnabled());
        pick("OpModeComboBox", QStringLiteral("Race Mode"));
        QVERIFY(!child<QAction>("RedoItem")->isEnabled());

        // Saving is the new point of no changes; the history starts again.
        // The shuttle's track is no circuit for a race: said, and saved.
        dialogs->saveAnswers << path("saved.TD4");
        dialogs->yesNoAnswers << true;
        trigger("SaveItem");
        // Read from the log without emptying it. The answer queued above is for this question;
        // with No the design would not be saved.
        QVERIFY(dialogs->shown.last().startsWith(QStringLiteral("question: The track does not close (")));
        QVERIFY(!form->isWindowModified());
        QVERIFY(!child<QAction>("UndoItem")->isEnabled());
        dialogs->take();
        QVERIFY(closesWithoutAsking());
    }

    void focusTabOrderAndListRows()
    {
        // The tool bar panel has the focus at start, so Space opens nothing.
        QCOMPARE(QApplication::focusWidget(), child<QWidget>("SpeedPanel"));
        for (const char* button : {"OpenBtn", "SaveBtn", "ExitBtn"})
            QCOMPARE(child<QWidget>(button)->focusPolicy(), Qt::NoFocus);

        open(writeDesign("launch.TD4", {.vehicle = 13, .mode = 3}));
        child<QWidget>("SpeedPanel")->setFocus();
        QStringList order;
        // Qt's focus chain is a ring, so the walk starts after the panel and ends when it comes
        // round to it. Widgets that Tab cannot reach are in the chain too and are left out.
        for (QWidget* w = child<QWidget>("SpeedPanel")->nextInFocusChain(); w != child<QWidget>("SpeedPanel");
             w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus)
                order << w->objectName();
        const QStringList expected{"RideTypeComboBox", "VehicleTypeComboBox", "OpModeComboBox",
                                   "StatsMemo",        "SpeedSpinButton",     "SpeedEdit"};
        // Just the first six names are compared, so what follows them in the chain is left open.
        // Mode 3 was opened because it shows the speed controls.
        QCOMPARE(order.mid(0, expected.size()), expected);

        // The open list's rows are the game's height.
        QComboBox* rideTypes = child<QComboBox>("RideTypeComboBox");
        rideTypes->showPopup();
        QCOMPARE(rideTypes->view()->sizeHintForRow(0), 16);
        rideTypes->hidePopup();

        // The arrows take the keys too once they have the focus.
        child<QWidget>("SpeedSpinButton")->setFocus();
        const int before = designOf(*form)[40];
        QTest::keyClick(child<QWidget>("SpeedSpinButton"), Qt::Key_Up);
        // One key press moves the stored byte by one.
        QCOMPARE(int(designOf(*form)[40]), before + 1);
        // That key press left an unsaved change, so a yes is queued for the abandon question that
        // closing brings.
        dialogs->yesNoAnswers << true;
    }

    // A window manager may leave the keyboard with no one when a dialog
    // closes; the stand-in window plays that part by taking the activation
    // and the focus while each dialog is open.
    void theKeyboardComesBackAfterEveryDialog()
    {
        rw::test::writeFile(dir->file("loop.TP4"), makePreview());
        open(writeDesign("loop.TD4", {.vehicle = 13, .mode = 3}));
        QWidget standIn;
        standIn.setFocusPolicy(Qt::StrongFocus);
        dialogs->duringAny = [&] {
            standIn.show();
            standIn.activateWindow();
            standIn.setFocus();
            QTRY_COMPARE(QApplication::activeWindow(), &standIn);
        };
        rw::AboutBox about;
        // A second window, because the About box is handed over in the constructor. It uses the
        // same scripted dialogs, so its box appears in the same log.
        rw::MainForm withAbout(*dialogs, &about);
        const struct {
            const char* what;
            rw::MainForm* window;
            std::function<void()> act;
        } dialogsShown[] = {
            {"overwrite question on Save", form.get(),
             [&] {
                 trigger("MakeMirrorImageItem");
                 dialogs->saveAnswers << path("loop.TD4");
                 dialogs->yesNoAnswers << true;
                 trigger("SaveItem");
             }},
            {"export", form.get(),
             [&] {
                 dialogs->saveAnswers << path("out.png");
                 trigger("ExportPreviewItem");
             }},
            {"open, then an error", form.get(), [&] { open(path("missing.TD4")); }},
            {"About box", &withAbout,
             [&] { withAbout.findChild<QAction*>(QStringLiteral("About1"))->trigger(); }},
        };
        for (const auto& d : dialogsShown) {
            d.window->show();
            QVERIFY(QTest::qWaitForWindowExposed(d.window));
            d.window->activateWindow();
            QWidget* focused = d.window->findChild<QWidget*>(QStringLiteral("SpeedEdit"));
            // SpeedEdit is hidden in a window without a launched design, and a hidden control
            // cannot take the focus, so the tool bar panel stands in for it.
            if (!focused->isVisible())
                focused = d.window->findChild<QWidget*>(QStringLiteral("SpeedPanel"));
            focused->setFocus();
            // Focus follows activation, which the window system may deliver later, so this waits.
            // The focused control has to be known for sure before the dialog takes it away.
            QTRY_COMPARE(QApplication::focusWidget(), focused);
            dialogs->take();
            d.act();
            QVERIFY2(!dialogs->take().isEmpty(), d.what);
            // Activation may arrive late and is waited for. The focus is then checked at once: it
            // must be on the very control that had it, not just somewhere in the window.
            QTRY_VERIFY2(QApplication::activeWindow() == d.window, d.what);
            QVERIFY2(QApplication::focusWidget() == focused, d.what);
            standIn.hide();
        }
    }

    void standardKeysBesideTheMenusOwn()
    {
        const struct {
            const char* action;
            QKeySequence::StandardKey key;
        } keys[] = {{"OpenItem", QKeySequence::Open}, {"SaveItem", QKeySequence::Save}, {"ExitItem", QKeySequence::Quit},
                    {"UndoItem", QKeySequence::Undo}, {"RedoItem", QKeySequence::Redo},
                    {"About1", QKeySequence::HelpContents}};
        for (const auto& k : keys) {
            const QList<QKeySequence> bound = child<QAction>(k.action)->shortcuts();
            // keyBindings lists the platform's keys for the command, and each must be among the
            // action's shortcuts. Several can exist for one command, so comparing a single key
            // would not do.
            for (const QKeySequence& standard : QKeySequence::keyBindings(k.key))
                QVERIFY2(bound.contains(standard), k.action);
        }
        QCOMPARE(child<QAction>("ExitItem")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
    }

    void everyCommandAndViewHasAKey()
    {
        open(writeDesign("launch.TD4", {.rideType = 0, .vehicle = 13, .mode = 1, .speed = 1}));
        form->activateWindow();
        QTRY_VERIFY(form->isActiveWindow());
        // The focus is put on the panel and not in an edit field, since a text field may take keys
        // such as Ctrl+Z for itself.
        child<QWidget>("SpeedPanel")->setFocus();
        // Sends the key to whatever has the focus, as a keyboard would, so the shortcut is found
        // by way of the active window.
        const auto press = [&](QKeyCombination key) {
            QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        };
        const auto mode = [&] { return int(designOf(*form)[6]); };

        // Make High Speed turns the powered launch on; undo and both redo keys.
        const struct {
            QKeyCombination key;
            int mode;
        } edits[] = {{Qt::CTRL | Qt::Key_H, 3}, {Qt::CTRL | Qt::Key_Z, 1}, {Qt::CTRL | Qt::Key_Y, 3},
                     {Qt::CTRL | Qt::Key_Z, 1}, {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, 3}};
        for (const auto& e : edits) {
            press(e.key);
            QCOMPARE(mode(), e.mode);
        }

        const struct {
            QKeyCombination key;
            const char* shown;     // the control the view shows
            const char* pressed;   // its button, if it has one
        } views[] = {{Qt::CTRL | Qt::Key_1, "StatsMemo", "StatisticsBtn"},
                     {Qt::CTRL | Qt::Key_3, "TP4Image", "TP4Btn"},
                     {Qt::CTRL | Qt::Key_2, "RideTypeComboBox", "EditBtn"},
                     {Qt::CTRL | Qt::Key_T, "TP4Image", nullptr}};
        for (const auto& v : views) {
            press(v.key);
            QVERIFY2(!child<QWidget>(v.shown)->isHidden(), v.shown);
            if (v.pressed)
                QVERIFY2(child<QToolButton>(v.pressed)->isChecked(), v.pressed);
        }
        QVERIFY(!child<QToolButton>("EditBtn")->isChecked());

        // Every menu opens with Alt and a letter of its own.
        QStringList letters;
        for (QAction* menu : form->menuBar()->actions()) {
            const QString title = menu->text();
            // The letter after the ampersand is the one Alt opens the menu with. A title without
            // one, or with it at the very end, has no such letter.
            const qsizetype at = title.indexOf(QLatin1Char('&'));
            QVERIFY2(at >= 0 && at + 1 < title.size(), qPrintable(title));
            letters << title.mid(at + 1, 1).toLower();
        }
        QCOMPARE(letters.size(), 5);
        // Removing duplicates must leave all five, since two menus sharing a letter could not both
        // be opened directly with it.
        letters.removeDuplicates();
        QCOMPARE(letters.size(), 5);
        dialogs->yesNoAnswers << true;
    }

    void opensAndSavesNamesThatAreNotUtf8()
    {
        // Latin-1 names, as another system writes them: Qt's text of them
        // has U+FFFD where the bytes were, which names no file.
        const std::string folder = dir->file("S\xfc" "d");
        // The system call takes the name as raw bytes. Going through a QString would change the
        // bytes that are not UTF-8 and create a different folder.
        QCOMPARE(::mkdir(folder.c_str(), 0777), 0);
        const std::string file = folder + "/Gar\xe7on.TD4";
        rw::test::writeFile(file, rw::test::encodeDesign(makeDesign({.speed = 21})));
        const QString shown = QFile::decodeName(QByteArray::fromStdString(file));
        QVERIFY(shown.contains(QChar::ReplacementCharacter));

        // Compares the raw bytes of the name the document holds, because the text form has lost
        // the ones that matter.
        const auto opened = [&] { return form->document().session().fileName() == file; };
        form->openAtStart(file);
        QVERIFY(opened());

        form->openAtStart(dir->file("missing.TD4"));
        dialogs->take();
        open(shown);
        QVERIFY2(opened(), qPrintable(dialogs->take().join(QLatin1Char('|'))));

        open(path("missing.TD4"));
        dialogs->take();
        QMimeData data;
        // The URL is built from the percent-encoded bytes, keeping the slashes, so the exact name
        // survives. Building it from a QString would already have lost it.
        data.setUrls({QUrl::fromEncoded("file://" + QByteArray::fromStdString(file).toPercentEncoding("/"))});
        QDropEvent drop(form->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &drop);
        QVERIFY(opened());

        // Saved under a new name in that folder, through the dialog's text.
        dialogs->saveAnswers << QFile::decodeName(QByteArray::fromStdString(folder + "/copy.TD4"));
        trigger("SaveItem");
        // The folder's name has to be recovered from the dialog's damaged text as well. The design
        // was not changed, so the copy must be the same file byte for byte.
        QCOMPARE(rw::test::readFile(folder + "/copy.TD4"), rw::test::readFile(file));
    }

    void opensFromTheCommandLineAndByADrop()
    {
        // At start, as Open does it, companion preview and checks included.
        rw::test::writeFile(dir->file("loop.tp4"), makePreview());
        form->openAtStart(writeDesign("loop.TD4", {}).toStdString());
        QCOMPARE(caption(), QStringLiteral("Ridewright - loop.TD4"));
        QVERIFY(form->document().session().hasPreview());
        // A failed open reports the error and keeps the design that was open, name included.
        form->openAtStart(dir->file("missing.TD4"));
        QVERIFY(dialogs->take().last().startsWith(QStringLiteral("error: Cannot open file ")));
        QCOMPARE(caption(), QStringLiteral("Ridewright - loop.TD4"));

        // Drags a file over the window, and drops it if asked, returning whether the last event
        // sent was accepted. A drag that merely enters must open nothing.
        auto drag = [&](const QString& file, bool drop) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(file)});
            const QPoint at = form->rect().center();
            // As a real drag does it: the drop follows the cursor's entering.
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(form.get(), &enter);
            if (!drop)
                return enter.isAccepted();
            QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(form.get(), &event);
            return event.isAccepted();
        };
        const QString other = writeDesign("OTHER.td4", {.speed = 30});
        // Accepting the entry is what lets the drop follow, so a design in another letter case,
        // .td4, has to be accepted here already.
        QVERIFY(drag(other, false));

        // Whatever else is dropped opens nothing, and the status line says why.
        rw::test::writeFile(dir->file("notes.txt"), Bytes{1});
        rw::test::writeFile(dir->file("loop.TD6"), Bytes{1});
        rw::test::writeFile(dir->file("picture.png"), Bytes{1});
        QDir().mkdir(path("designs"));
        // One row for each kind of refusal: a wrong extension, a folder, more than one file, and
        // an address that is not on this computer. The folder stands twice, since with a slash at
        // the end the part after the last slash is empty and its name must still be found.
        const struct {
            QList<QUrl> urls;
            QString said;
        } refused[] = {
            {{QUrl::fromLocalFile(path("loop.TD6"))},
             QStringLiteral("loop.TD6 is not a track design Ridewright opens (.TD4 or .TP4)")},
            {{QUrl::fromLocalFile(path("picture.png"))},
             QStringLiteral("picture.png is not a track design Ridewright opens (.TD4 or .TP4)")},
            {{QUrl::fromLocalFile(path("notes.txt"))},
             QStringLiteral("notes.txt is not a track design Ridewright opens (.TD4 or .TP4)")},
            {{QUrl::fromLocalFile(path("designs"))},
             QStringLiteral("designs is a folder; drop one of its track designs (.TD4 or .TP4)")},
            {{QUrl::fromLocalFile(path("designs") + QLatin1Char('/'))},
             QStringLiteral("designs is a folder; drop one of its track designs (.TD4 or .TP4)")},
            {{QUrl::fromLocalFile(other), QUrl::fromLocalFile(path("loop.TD4"))},
             QStringLiteral("Drop one track design at a time")},
            {{QUrl(QStringLiteral("https://example.org/loop.TD4"))},
             QStringLiteral("loop.TD4 is not a file on this computer")},
        };
        // Both events are sent without asking whether the first was accepted, so the refusal must
        // hold at the drop as well. No dialog may open for it, which is checked after the loop.
        for (const auto& r : refused) {
            QMimeData data;
            data.setUrls(r.urls);
            const QPoint at = form->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(form.get(), &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(form.get(), &drop);
            QCOMPARE(form->statusBar()->currentMessage(), r.said);
            QCOMPARE(caption(), QStringLiteral("Ridewright - loop.TD4"));
        }
        QVERIFY(dialogs->take().isEmpty());

        // The abandon question comes first, as Open asks it.
        form->speedSpinButtonUpClick();
        dialogs->take();
        dialogs->yesNoAnswers << false;
        // The drop counts as accepted even though the question is answered with No: the window
        // handled it and decided to keep its design.
        QVERIFY(drag(other, true));
        QCOMPARE(dialogs->take(), QStringList{QStringLiteral("question: Abandon changes to loop.TD4 ?")});
        QCOMPARE(caption(), QStringLiteral("Ridewright - loop.TD4"));
        dialogs->yesNoAnswers << true;
        drag(other, true);
        QCOMPARE(caption(), QStringLiteral("Ridewright - OTHER.td4"));
        QCOMPARE(designOf(*form)[40], std::uint8_t(30));
    }

    // A file manager, the Open dialog or a drop may hand over the preview
    // picture: the design beside it opens, under its own name, and the
    // window shows the preview that was picked.
    void aPreviewPictureOpensTheDesignBesideItOnThePreview()
    {
        rw::test::writeFile(dir->file("loopMirror.TP4"), makePreview());
        // The design's extension is lower case beside an upper-case preview, so it has to be
        // looked up rather than derived from the picked name. The speeds, 40 and 50, tell the two
        // designs apart.
        writeDesign("loopMirror.td4", {.speed = 40});
        rw::test::writeFile(dir->file("other.tp4"), makePreview());
        writeDesign("other.TD4", {.speed = 50});

        // What must hold whichever way the picture was handed over. The list of recent files gets
        // the design and not the picture, under the name it really has on disk.
        const auto expectOnThePreviewOf = [&](const char* design, int speed) {
            QCOMPARE(caption(), QStringLiteral("Ridewright - ") + QLatin1String(design));
            QCOMPARE(int(designOf(*form)[40]), speed);
            QVERIFY(child<QToolButton>("TP4Btn")->isChecked());
            QVERIFY(!child<QWidget>("TP4Image")->isHidden());
            QVERIFY(form->document().session().hasPreview());
            QCOMPARE(shownPreview().pixel(40, 100), rw::createGamePalette()[previewByte(40, 100)]);
            QCOMPARE(child<QAction>("RecentFile1")->data().toString(), path(design));
            QCOMPARE(form->statusBar()->currentMessage(),
                     QLatin1String(design) + QStringLiteral(" loaded; loads in every edition"));
        };

        form->openAtStart(dir->file("loopMirror.TP4"));
        expectOnThePreviewOf("loopMirror.td4", 40);

        // Back to the editing view first, or the preview view left from the step before would
        // satisfy the next check by itself.
        child<QToolButton>("EditBtn")->click();
        open(path("other.tp4"));
        QVERIFY(dialogs->take().first().contains(QStringLiteral("*.TP4")));
        expectOnThePreviewOf("other.TD4", 50);

        child<QToolButton>("EditBtn")->click();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path("loopMirror.TP4"))});
        const QPoint at = form->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &drop);
        expectOnThePreviewOf("loopMirror.td4", 40);

        // Without its design the preview is refused and the window keeps
        // what it had.
        rw::test::writeFile(dir->file("loop.TP4"), makePreview());
        dialogs->take();
        form->openAtStart(dir->file("loop.TP4"));
        // The message names the design that was looked for, and it is the one dialog shown. The
        // window keeps the design from the drop before.
        QCOMPARE(dialogs->take(),
                 QStringList{QStringLiteral("error: loop.TP4 is a preview picture; the design loop.TD4 is not beside it.")});
        QCOMPARE(caption(), QStringLiteral("Ridewright - loopMirror.td4"));
    }

    void recentFilesAndTheLastFolderAreRemembered()
    {
        QVERIFY(!child<QAction>("RecentFile1")->isVisible());
        // Opening a to f and then b again leaves b, f, e, d, c: the newest first, five at the
        // most, so a drops out, and a file opened again moves up instead of being listed twice.
        for (const char* name : {"a.TD4", "b.TD4", "c.TD4", "d.TD4", "e.TD4", "f.TD4", "b.TD4"})
            open(writeDesign(name, {}));
        QCOMPARE(dialogs->lastOpenFolder, QString::fromStdString(dir->path().string()));
        QCOMPARE(child<QAction>("RecentFile1")->text(), QStringLiteral("&1 b.TD4"));
        QCOMPARE(child<QAction>("RecentFile2")->text(), QStringLiteral("&2 f.TD4"));
        QCOMPARE(child<QAction>("RecentFile5")->text(), QStringLiteral("&5 c.TD4"));

        // Kept across runs: a new window lists the same.
        rw::MainForm again(*dialogs);
        // The action's data holds the full path, while its text shows just the number and the
        // name.
        QCOMPARE(again.findChild<QAction*>(QStringLiteral("RecentFile1"))->data().toString(), path("b.TD4"));

        // One that is gone is dropped when chosen, with a word why.
        QFile::remove(path("f.TD4"));
        dialogs->take();
        trigger("RecentFile2");
        QCOMPARE(dialogs->take(), QStringList{QStringLiteral("message: ") + path("f.TD4")
                                              + QStringLiteral(" no longer exists; it was removed from the recent files.")});
        // With f gone the entries behind it move up and are renumbered: b, e, d, c. The fifth is
        // hidden, and the third, chosen below, is d.
        QCOMPARE(child<QAction>("RecentFile2")->text(), QStringLiteral("&2 e.TD4"));
        QVERIFY(!child<QAction>("RecentFile5")->isVisible());
        QCOMPARE(caption(), QStringLiteral("Ridewright - b.TD4"));

        trigger("RecentFile3");
        QCOMPARE(caption(), QStringLiteral("Ridewright - d.TD4"));

        // Two designs of one name show their folders; the tip is the whole path.
        QSettings().clear();
        for (const char* folder : {"parks/north", "parks/south"})
            QVERIFY(QDir().mkpath(path(folder)));
        // The stored list was cleared, so these three opens fill entries 3, 2 and 1. The two
        // designs called loop.TD4 have another one between them, and they still need telling
        // apart.
        open(writeDesign("parks/north/loop.TD4", {}));
        open(writeDesign("c.TD4", {}));
        open(writeDesign("parks/south/loop.TD4", {}));
        const QString south = child<QAction>("RecentFile1")->text();
        const QString north = child<QAction>("RecentFile3")->text();
        // The start and the end are compared and not the middle, because the path to the test's
        // folder differs from run to run.
        QVERIFY2(south.startsWith(QStringLiteral("&1 loop.TD4 (")) && south.endsWith(QStringLiteral("/south)")),
                 qPrintable(south));
        QVERIFY2(north.startsWith(QStringLiteral("&3 loop.TD4 (")) && north.endsWith(QStringLiteral("/north)")),
                 qPrintable(north));
        QCOMPARE(child<QAction>("RecentFile2")->text(), QStringLiteral("&2 c.TD4"));
        QCOMPARE(child<QAction>("RecentFile1")->toolTip(), path("parks/south/loop.TD4"));
        QCOMPARE(child<QAction>("RecentFile3")->toolTip(), path("parks/north/loop.TD4"));
    }

    void speedKeysListWidthsAndTheMissingPreview()
    {
        open(writeDesign("launch.TD4", {.vehicle = 13, .mode = 3, .speed = 250}));
        QLineEdit* speed = child<QLineEdit>("SpeedEdit");
        const struct {
            Qt::Key key;
            int byte;
        } steps[] = {{Qt::Key_Up, 251}, {Qt::Key_PageUp, 255}, {Qt::Key_Down, 254}, {Qt::Key_PageDown, 244}};
        for (const auto& step : steps) {
            QTest::keyClick(speed, step.key);
            QCOMPARE(int(designOf(*form)[40]), step.byte);
        }
        trigger("UndoItem");
        QCOMPARE(int(designOf(*form)[40]), 254); // ten steps are one change

        QComboBox* vehicles = child<QComboBox>("VehicleTypeComboBox");
        const int longest = vehicles->view()->fontMetrics().horizontalAdvance(
            QStringLiteral("Roller Coaster Train (facing backwards)"));
        // The open list is widened to hold the longest name, while the closed box keeps its fixed
        // width of 257.
        QVERIFY(vehicles->view()->minimumWidth() > longest);
        QCOMPARE(vehicles->width(), 257);

        // No .TP4 beside the design: the black area says so.
        trigger("ViewTP4imageItem");
        const QImage shown = shownPreview();
        QCOMPARE(shown.pixel(0, 0), qRgb(0, 0, 0));
        bool lettered = false;
        // Looks for a pixel that is not black in the middle rows, 80 to 119 of 200, and stops at
        // the first. The words are not compared, just that something was drawn there.
        for (int y = 80; y < 120 && !lettered; ++y)
            for (int x = 0; x < shown.width() && !lettered; ++x)
                lettered = shown.pixel(x, y) != qRgb(0, 0, 0);
        QVERIFY(lettered);
        dialogs->yesNoAnswers << true;
    }

    void failedSaveKeepsTheOldFileAndTheUnsavedState()
    {
        open(writeDesign("loop.TD4", {}));
        dialogs->take();
        form->speedSpinButtonUpClick();
        QVERIFY(form->document().session().isModified());

        // A folder that is really a file cannot hold the design.
        rw::test::writeFile(dir->file("notafolder"), Bytes{1});
        // The path runs through a regular file, so creating the design fails for root as well. The
        // system's own reason is expected at the end of the message.
        const QString target = path("notafolder") + QStringLiteral("/loop.TD4");
        dialogs->saveAnswers << target;
        trigger("SaveItem");
        QCOMPARE(dialogs->take().last(), QStringLiteral("error: Cannot create file ") + target
                                             + QStringLiteral(".\nNot a directory"));
        // A failed save leaves the name, the modified state and the status line as they were, so
        // the window does not claim a file that was not written.
        QCOMPARE(caption(), QStringLiteral("Ridewright - loop.TD4"));
        QCOMPARE(form->statusBar()->currentMessage(), QString());
        QVERIFY(form->document().session().isModified());
        QCOMPARE(form->document().session().fileName(), dir->file("loop.TD4"));

        // Root is not held back by permission bits, so this part would not fail as intended when
        // the tests run as root.
        if (::geteuid() != 0) {
            // A read-only folder: the file already there stays as it was.
            QDir().mkdir(path("locked"));
            const Bytes old{9, 9, 9};
            rw::test::writeFile(dir->file("locked/loop.TD4"), old);
            // Read and execute let the owner list and enter the folder but not create files in it,
            // so a save that first writes a new file beside the old one has to fail without
            // harming it.
            QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            dialogs->saveAnswers << path("locked/loop.TD4");
            trigger("SaveItem");
            QVERIFY(dialogs->take().last().startsWith(QStringLiteral("error: Cannot create file ")));
            QCOMPARE(rw::test::readFile(dir->file("locked/loop.TD4")), old);
        }
        dialogs->yesNoAnswers << true;
        QVERIFY(form->close());
    }

    void statisticsViewAndConversion()
    {
        trigger("ViewStatisticsItem"); // disabled before a design is loaded
        QVERIFY(child<QWidget>("StatsMemo")->isHidden());
        // Calls the handler directly, since the menu command is disabled without a design. The
        // view must cope with having nothing to report.
        form->statisticsBtnClick();
        QStringList lines = statsLines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("No File Loaded."));
        QVERIFY(lines[1].startsWith(QStringLiteral("The time is  ")));
        // The fixed words and their spaces are 13 characters long, so more than that means a time
        // follows.
        QVERIFY(lines[1].size() > 13);
        QVERIFY(!child<QWidget>("StatsMemo")->isHidden());

        // Opening in the statistics view shows the new design's report.
        open(writeDesign("new.TD4", {.rideType = 0, .vehicle = 2, .mode = 1, .expansion = true}));
        // The statistics view was already open, so the report has to be rebuilt on opening and not
        // just on entering the view.
        lines = statsLines();
        QCOMPARE(lines.size(), 21);
        QCOMPARE(lines[0], QStringLiteral("File Format = 1st Expansion pack (AA/CF)"));
        QCOMPARE(lines[20], QStringLiteral("Loads in: RollerCoaster Tycoon with the first expansion pack (Added "
                                           "Attractions) or the Deluxe edition; the expansion layout came with the "
                                           "first expansion pack"));
        QCOMPARE(lines[1], QStringLiteral("Ride type = Wooden Roller Coaster"));
        QVERIFY(child<QWidget>("RideTypeComboBox")->isHidden());
        QVERIFY(child<QWidget>("OldFormatBtn")->isEnabled());
        QVERIFY(child<QAction>("ConvertToOriginalRCTItem")->isEnabled());

        child<QToolButton>("OldFormatBtn")->click();
        QCOMPARE(statsLines()[0], QStringLiteral("File Format = Original RCT"));
        QCOMPARE(statsLines()[20], QStringLiteral("Loads in: RollerCoaster Tycoon, any edition; it uses only the "
                                                  "original game's ride type, vehicle and layout"));
        // The shorter layout's size, with the first piece now at byte 56. The button turns itself
        // off, as there is nothing left to convert.
        QCOMPARE(designOf(*form).size(), std::size_t(8058));
        QCOMPARE(designOf(*form)[56], std::uint8_t(0));
        QVERIFY(!child<QWidget>("OldFormatBtn")->isEnabled());
        QVERIFY(child<QToolButton>("StatisticsBtn")->isChecked());

        trigger("ViewEditingItem");
        QVERIFY(child<QToolButton>("EditBtn")->isChecked());
        QVERIFY(!child<QToolButton>("StatisticsBtn")->isChecked());
        QVERIFY(child<QWidget>("StatsMemo")->isHidden());
        QVERIFY(!child<QWidget>("RideTypeComboBox")->isHidden());
        dialogs->yesNoAnswers << true;
        QVERIFY(form->close());
    }

    void makeHighSpeedAndTheSpinArrows()
    {
        open(writeDesign("launch.TD4", {.rideType = 0, .vehicle = 13, .mode = 1, .speed = 1}));
        QVERIFY(child<QWidget>("SpeedEdit")->isHidden()); // mode 1 has no speed
        trigger("ViewStatisticsItem");
        child<QToolButton>("SpeedUpBtn")->click();
        Bytes design = designOf(*form);
        // The command sets both values: powered launch, mode 3, and the greatest speed a byte
        // holds.
        QCOMPARE(design[6], std::uint8_t(3));
        QCOMPARE(design[40], std::uint8_t(255));
        QCOMPARE(child<QLineEdit>("SpeedEdit")->text(), QStringLiteral("574"));
        QCOMPARE(child<QComboBox>("OpModeComboBox")->currentText(), QStringLiteral("Powered Launch Mode"));
        QCOMPARE(child<QComboBox>("VehicleTypeComboBox")->count(), 63);
        // The report was open all along and has to follow the change, in the same words as the
        // lists.
        QVERIFY(statsLines().contains(QStringLiteral("Speed = 574 mph")));
        QVERIFY(statsLines().contains(QStringLiteral("Operating Mode = Powered Launch Mode")));
        QVERIFY(child<QToolButton>("StatisticsBtn")->isChecked()); // the view does not change

        trigger("ViewEditingItem");
        QVERIFY(!child<QWidget>("SpeedEdit")->isHidden());
        QToolButton* up = child<QToolButton>("SpeedSpinUp");
        QToolButton* down = child<QToolButton>("SpeedSpinDown");
        QTest::mouseClick(up, Qt::LeftButton);
        // 255 is the top, so another step up leaves it there and does not wrap to 0.
        QCOMPARE(designOf(*form)[40], std::uint8_t(255));
        QCOMPARE(child<QLineEdit>("SpeedEdit")->text(), QStringLiteral("574"));
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(child<QLineEdit>("SpeedEdit")->text(), QStringLiteral("572"));
        // More steps than are left from 254, so the last ones meet the lower end. The byte has to
        // stop at 0 and not wrap to 255.
        for (int i = 0; i < 300; ++i)
            form->speedSpinButtonDownClick();
        QCOMPARE(designOf(*form)[40], std::uint8_t(0));
        QCOMPARE(child<QLineEdit>("SpeedEdit")->text(), QStringLiteral("0"));
        form->speedSpinButtonUpClick();
        form->speedSpinButtonUpClick();
        // The text comes from the byte and is not counted up in its own steps: byte 2 shows as 4,
        // as byte 10 shows as 22.
        QCOMPARE(child<QLineEdit>("SpeedEdit")->text(), QStringLiteral("4"));
        dialogs->yesNoAnswers << true;
        QVERIFY(form->close());
    }

    void speedUpFollowsTheOfferedModes()
    {
        // Roto-Drop offers only its own four modes, none of them 3. The
        // design's own powered launch is kept, but it is not the rules'
        // offer, so high speed stays off.
        open(writeDesign("drop.TD4", {.rideType = 69, .vehicle = 75, .mode = 3, .elements = {{66}, {67}}}));
        QCOMPARE(items(child<QComboBox>("OpModeComboBox")),
                 (QStringList{"Powered Launch Mode (this design's)", "Upward Launch Mode", "Rotating Lift Mode",
                              "Downward Launch Mode", "Freefall Drop Mode"}));
        QCOMPARE(designOf(*form)[6], std::uint8_t(3));
        QCOMPARE(designOf(*form)[1], std::uint8_t(75));
        // Enabling the button must follow from what the rules offer. Looking for mode 3 in the
        // list would find the design's own entry and enable it wrongly.
        QVERIFY(!child<QWidget>("SpeedUpBtn")->isEnabled());
        QVERIFY(!child<QWidget>("SpeedEdit")->isHidden()); // mode 3 shows the speed
        trigger("ViewStatisticsItem");
        QVERIFY(!child<QWidget>("SpeedUpBtn")->isEnabled());
    }

    void failedOpensLeaveTheOpenDesignAsItWas()
    {
        open(writeDesign("loop.TD4", {.speed = 10}));
        form->speedSpinButtonUpClick(); // an unsaved change
        dialogs->take();
        const Bytes before = designOf(*form);
        const QStringList rideTypes = items(child<QComboBox>("RideTypeComboBox"));
        const QString status = form->statusBar()->currentMessage();

        Bytes rct2 = makeDesign({});
        // Replaces the generation bits, so the file decodes well and is refused for what it is and
        // not as damaged.
        rct2[7] = 0x08; // generation 2: a RollerCoaster Tycoon 2 design
        rw::test::writeFile(dir->file("park.TD6"), rw::test::encodeDesign(rct2));
        const std::string text = "hello world"; // decodes to 105 bytes, enough for a head
        rw::test::writeFile(dir->file("tiny.TD4"), Bytes(text.begin(), text.end()));
        const struct {
            QString file;
            QString shown;
        } failures[] = {
            {path("missing.TD4"),
             QStringLiteral("error: Cannot open file ") + path("missing.TD4") + QStringLiteral(".\nNo such file or directory")},
            {path("park.TD6"), QStringLiteral("error: park.TD6 is a RollerCoaster Tycoon 2 track design (.TD6). "
                                              "Ridewright edits designs of the first game (.TD4).")},
            {path("tiny.TD4"), QStringLiteral("error: tiny.TD4 is not a track design (damaged or another kind of file).")},
            {QString::fromStdString(dir->path().string()),
             QStringLiteral("error: Cannot open file ") + QString::fromStdString(dir->path().string())},
        };
        for (const auto& f : failures) {
            // The change is still unsaved after each failed attempt, so the question comes again
            // and needs a yes each time.
            dialogs->yesNoAnswers << true;
            open(f.file);
            const QStringList shown = dialogs->take();
            QCOMPARE(shown.first(), QStringLiteral("question: Abandon changes to loop.TD4 ?"));
            QVERIFY2(shown.last().startsWith(f.shown), qPrintable(shown.last()));
            // The bytes, the name, the lists, the status line and the modified state are checked
            // one by one, as a failed open could have replaced one before it gave up.
            QCOMPARE(designOf(*form), before);
            QCOMPARE(caption(), QStringLiteral("Ridewright - loop.TD4"));
            QCOMPARE(items(child<QComboBox>("RideTypeComboBox")), rideTypes);
            QCOMPARE(form->statusBar()->currentMessage(), status);
            QVERIFY(form->document().session().isModified());
        }

        // A companion that cannot be read: the design opens without it, says
        // so, and counts as unchanged.
        const QString other = writeDesign("other.TD4", {.speed = 20});
        // A regular file that cannot be read, even by root: reading the first
        // page of a process's own memory fails.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path("other.TP4")));
        dialogs->yesNoAnswers << true;
        open(other);
        const QStringList shown = dialogs->take();
        QCOMPARE(shown.first(), QStringLiteral("question: Abandon changes to loop.TD4 ?"));
        // The notice is an information and not an error: the design itself has been opened, and
        // the unreadable preview is just left out.
        QVERIFY2(shown.last().startsWith(QStringLiteral("information: Cannot open file ") + path("other.TP4")),
                 qPrintable(shown.last()));
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("other.TD4 loaded; loads in every edition"));
        QCOMPARE(designOf(*form)[40], std::uint8_t(20));
        QVERIFY(!form->document().session().hasPreview());
        QVERIFY(closesWithoutAsking());
    }

    void statusLineFollowsTheHints()
    {
        open(writeDesign("loop.TD4", {}));
        QCOMPARE(child<QToolButton>("SaveBtn")->toolTip(), QStringLiteral("Save"));
        QCOMPARE(child<QToolButton>("TP4Btn")->toolTip(), QStringLiteral("View TP4 image"));

        // Sends the event a pointer entering the control would cause, so the test does not depend
        // on where the real pointer is.
        auto enter = [](QWidget* w) {
            QEnterEvent event(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
            QCoreApplication::sendEvent(w, &event);
        };
        auto leave = [](QWidget* w) {
            QEvent event(QEvent::Leave);
            QCoreApplication::sendEvent(w, &event);
        };
        // A button whose hint has no status part leaves the command's message.
        enter(child<QWidget>("OpenBtn"));
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("loop.TD4 loaded; loads in every edition"));
        // TP4Btn's hint is its status text too; leaving it empties the line.
        enter(child<QWidget>("TP4Btn"));
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("View TP4 image"));
        leave(child<QWidget>("TP4Btn"));
        QCOMPARE(form->statusBar()->currentMessage(), QString());

        // A highlighted menu item shows its hint; closing the menu clears it.
        child<QAction>("SaveItem")->showStatusText(form.get());
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("Save current file"));
        // The signal is emitted by hand, as no menu was opened. The hint must go when the menu
        // does, or it would stay on as if it were the result of a command.
        emit child<QMenu>("FileMenu")->aboutToHide();
        QCOMPARE(form->statusBar()->currentMessage(), QString());
    }

    // The plan view's status line holds a message and the circuit: the
    // message wins the space and the circuit gives way, shortened or gone.
    // Whatever is cut short is whole in a tooltip.
    void statusLineGivesTheMessageItsRoom()
    {
        const Bytes real = rw::test::readTestData("wooden-simple.TD4");
        rw::test::writeFile(dir->file("raptor.td4"), real);
        rw::test::writeFile(dir->file("raptor-the-longest-wooden-coaster-of-the-park.td4"), real);
        const QString hint = QStringLiteral("Heights in land steps, up (+) and down (-) from the start");
        QStatusBar* bar = form->statusBar();
        QLabel* circuit = child<QLabel>("CircuitLabel");
        const auto line = dynamic_cast<rw::StatusLine*>(bar);
        QVERIFY(line);
        const auto width = [&](const QString& text) { return bar->fontMetrics().horizontalAdvance(text); };
        // Clears the line the way the window does it: a hint replaces the message, and the empty
        // hint that ends it leaves the line empty.
        const auto clearMessage = [&] {
            for (const QString& tip : {QStringLiteral("a hint"), QString()}) {
                QStatusTipEvent event(tip);
                QCoreApplication::sendEvent(form.get(), &event);
            }
            QCOMPARE(bar->currentMessage(), QString());
        };

        // Both cannot fit: the message is whole, the circuit starts after it.
        open(path("raptor.td4"));
        trigger("ViewTrackPlanItem");
        const QString loaded = QStringLiteral("raptor.td4 loaded; needs the first expansion pack");
        QCOMPARE(bar->currentMessage(), loaded);
        QVERIFY(!circuit->isHidden());
        // Either the circuit has given way altogether, or it starts to the right of where the
        // message ends. Overlapping is the case ruled out.
        QVERIFY2(circuit->width() == 0 || circuit->x() > width(loaded),
                 qPrintable(QStringLiteral("the circuit at %1, the message %2 wide").arg(circuit->x()).arg(width(loaded))));
        QCOMPARE(line->shownMessage(), loaded);
        QCOMPARE(bar->toolTip(), QString());
        // The text is repeated in the tooltip just when it does not fit; otherwise the tooltip
        // holds the explanation of heights alone.
        if (circuit->width() < width(circuit->text()))
            QCOMPARE(circuit->toolTip(), circuit->text() + QLatin1Char('\n') + hint);

        // Without a message the circuit has the line to itself.
        clearMessage();
        QVERIFY(circuit->width() >= width(circuit->text()));
        QCOMPARE(line->shownFieldText(), circuit->text());
        QCOMPARE(circuit->toolTip(), hint);

        // A message wider than the line takes all of it, cut at its end.
        open(path("raptor-the-longest-wooden-coaster-of-the-park.td4"));
        const QString longer =
            QStringLiteral("raptor-the-longest-wooden-coaster-of-the-park.td4 loaded; needs the first expansion pack");
        QCOMPARE(bar->currentMessage(), longer);
        QVERIFY(width(longer) > bar->width());
        // The message is wider than the whole line, so nothing is left for the circuit, and the
        // full message moves to the bar's tooltip.
        QCOMPARE(circuit->width(), 0);
        QCOMPARE(bar->toolTip(), longer);
        QVERIFY2(line->shownMessage().endsWith(QChar(0x2026)), qPrintable(line->shownMessage()));
        // With the ellipsis taken off, what is shown must be the beginning of the message, so it
        // was cut at the end and not in the middle.
        QVERIFY(longer.startsWith(line->shownMessage().chopped(1)));

        // A circuit wider than the line is cut at its end, whole in its tooltip.
        open(writeDesign("stray.TD4", {.elements = {{0}, {0}, {141}, {0}}}));
        clearMessage();
        const QString stray = QStringLiteral("The track does not return to its start (piece 3 (diag flat) starts on a "
                                             "diagonal, but the track before it does not)");
        QCOMPARE(circuit->text(), stray);
        // Shown, and ending inside the bar. With no message beside it the circuit has the whole
        // line, which is still too short for this text.
        QVERIFY(circuit->width() > 0 && circuit->geometry().right() < bar->width());
        QCOMPARE(circuit->toolTip(), stray + QLatin1Char('\n') + hint);
        QVERIFY2(line->shownFieldText().endsWith(QChar(0x2026)), qPrintable(line->shownFieldText()));
    }

    void aboutBoxTextAndShowing()
    {
        rw::AboutBox about;
        QCOMPARE(about.windowTitle(), QStringLiteral(" About Ridewright"));
        QCOMPARE(about.size(), QSize(322, 240));
        const QString text = about.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
        QCOMPARE(text, rw::AboutBox::aboutText());
        QVERIFY(!text.contains(QLatin1Char('\n')));
        // These pieces include double spaces and places where sentences meet, so joining or
        // tidying the text differently would show.
        QVERIFY(text.contains(QStringLiteral("nonsensical for the ride type.  The ride type can also")));
        QVERIFY(text.contains(QStringLiteral("which are present. Some track elements")));
        QVERIFY(text.contains(QStringLiteral("Rollercoaster Tycoon as  well as those from the expansion pack.  ")));
        QVERIFY(!text.endsWith(QLatin1Char(' ')));
        QVERIFY(about.findChild<QPushButton*>(QStringLiteral("OKButton"))->isDefault());
        // The release's year, whatever the clock says.
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("Copyright"))->text(), QStringLiteral("Copyright \u00A9 2026"));
        // The project's version, as the package and every --version give it.
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("Version"))->text(),
                 QStringLiteral("Version " RIDEWRIGHT_VERSION));

        rw::MainForm withAbout(*dialogs, &about);
        withAbout.findChild<QAction*>(QStringLiteral("About1"))->trigger();
        // The box is shown through the dialogs object, which records it as modal, so the test does
        // not wait for anyone to close it.
        QCOMPARE(dialogs->take(), QStringList{QStringLiteral("modal")});
    }

    void trackPlanViewFollowsTheTrack()
    {
        rw::test::writeFile(dir->file("wooden.TD4"), rw::test::readTestData("wooden-simple.TD4"));
        open(path("wooden.TD4"));
        trigger("ViewTrackPlanItem");
        QCOMPARE(child<QAction>("ViewTrackPlanItem")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
        QVERIFY(!child<QWidget>("TP4Image")->isHidden());
        QVERIFY(child<QWidget>("RideTypeComboBox")->isHidden());
        for (const char* button : {"StatisticsBtn", "EditBtn", "TP4Btn"})
            QVERIFY2(!child<QToolButton>(button)->isChecked(), button);
        // The circuit has a field of its own beside the commands' messages.
        QLabel* circuit = child<QLabel>("CircuitLabel");
        QVERIFY(!circuit->isHidden());
        QCOMPARE(circuit->text(), QStringLiteral("Closed circuit, 4 x 5 tiles, level"));
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("wooden.TD4 loaded; needs the first expansion pack"));
        const QImage plan = shownPreview();
        QCOMPARE(plan.size(), QSize(254, 200));
        const QImage before = plan;

        // The colour bar's ends are labelled: lettering above and below it.
        const rw::TrackWalk walk = rw::walkTrack(form->document().session().design());
        // Computed with the same function and picture size as the plan on screen, so the test
        // knows where the colour bar stands without fixed coordinates.
        const rw::PlanLayout layout = rw::planLayout(walk, plan.width(), plan.height());
        const QRgb background = qRgb(rw::PlanBackground[0], rw::PlanBackground[1], rw::PlanBackground[2]);
        // Whether anything but background lies between two rows, from 20 pixels left of the bar to
        // the right edge. The rows are held within the picture, since the bar may stand near its
        // top or bottom.
        const auto lettered = [&](int top, int bottom) {
            for (int y = std::max(0, top); y < std::min(plan.height(), bottom); ++y)
                for (int x = layout.legendX - 20; x < plan.width(); ++x)
                    if (plan.pixel(x, y) != background)
                        return true;
            return false;
        };
        // Rows 16 to 3 above the bar and, below, the same height starting 2 rows past it. The gap
        // keeps the bar's own edge from counting as lettering.
        QVERIFY(lettered(layout.legendY - 16, layout.legendY - 2));
        QVERIFY(lettered(layout.legendY + layout.legendHeight + 2, layout.legendY + layout.legendHeight + 16));

        // Mirrored, the track still closes and its picture turns; the
        // mirror's own message shows beside the circuit.
        trigger("MakeMirrorImageItem");
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("Mirror version done"));
        QCOMPARE(circuit->text(), QStringLiteral("Closed circuit, 4 x 5 tiles, level"));
        QVERIFY(shownPreview() != before);
        trigger("UndoItem");
        QCOMPARE(shownPreview(), before);
        // The mirror's message no longer describes the design once it is undone, so it is cleared
        // along with it.
        QCOMPARE(form->statusBar()->currentMessage(), QString());

        // A track that stops short says why.
        open(writeDesign("short.TD4", {.elements = {{0}, {0}}}));
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("short.TD4 loaded; loads in every edition"));
        QVERIFY2(circuit->text().startsWith(QStringLiteral("The track does not return to its start (")),
                 qPrintable(circuit->text()));
        // A chairlift's track stops at its far station, where the chairs
        // come back: whole for its mode.
        open(writeDesign("lift.TD4", {.rideType = 18, .mode = 8, .elements = {{2}, {0}, {0}, {0}, {1}}}));
        // Five pieces in a row make 5 by 1 tiles. The track does not close, yet it is not reported
        // as a fault.
        QCOMPARE(circuit->text(), QStringLiteral("Shuttle track, 5 x 1 tiles, level"));

        // The circuit belongs to the plan view.
        for (const char* view : {"ViewEditingItem", "ViewStatisticsItem", "ViewTP4imageItem"}) {
            trigger(view);
            QVERIFY2(circuit->isHidden(), view);
        }
        trigger("ViewTrackPlanItem");
        QVERIFY(!circuit->isHidden());
        trigger("ViewEditingItem");
        QVERIFY(child<QToolButton>("EditBtn")->isChecked());
    }

    void trackViewTurnsAndFollowsTheTrack()
    {
        // Lifts, drops and turns both ways: no two views and no mirror image
        // of it look alike.
        std::vector<Element> sampler;
        // The pieces have no flags of their own. A symmetrical track would make some views equal,
        // and the comparisons below would then prove nothing.
        for (const std::uint8_t code : {2, 2, 0, 6, 4, 4, 4, 9, 43, 12, 10, 10, 10, 15, 0, 41, 0, 44, 0, 42, 0, 17})
            sampler.push_back({code});
        open(writeDesign("sampler.TD4", {.rideType = 52, .elements = sampler}));
        QVERIFY(!child<QAction>("TurnLeftItem")->isEnabled());
        trigger("ViewTrackItem");
        QCOMPARE(child<QAction>("ViewTrackItem")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_4));
        QCOMPARE(child<QAction>("ViewTrackPlanItem")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
        QCOMPARE(child<QAction>("TurnLeftItem")->shortcut(), QKeySequence(Qt::Key_BracketLeft));
        QCOMPARE(child<QAction>("TurnRightItem")->shortcut(), QKeySequence(Qt::Key_BracketRight));
        QVERIFY(child<QAction>("TurnLeftItem")->isEnabled());
        QVERIFY(!child<QWidget>("TP4Image")->isHidden());
        QVERIFY(child<QWidget>("RideTypeComboBox")->isHidden());
        for (const char* button : {"StatisticsBtn", "EditBtn", "TP4Btn"})
            QVERIFY2(!child<QToolButton>(button)->isChecked(), button);

        // The renderer's picture, whole, in the game's colours.
        const QList<QRgb> palette = rw::createGamePalette();
        // Renders the document's present design in the given view, so after mirroring or undoing
        // it gives the expected picture for that state.
        const auto drawn = [&](int view) {
            return rw::previewImage(rw::renderTrack(form->document().session().design(), 254, 200, view), palette);
        };
        const QImage view0 = shownPreview();
        QCOMPARE(view0.size(), QSize(254, 200));
        // Images of different formats do not compare as equal, and the label's picture may have
        // another one than the renderer's, so the expected picture is converted first.
        QCOMPARE(view0, drawn(0).convertToFormat(view0.format()));

        // Mirrored, it shows the mirror image; undone, the track as it was.
        trigger("MakeMirrorImageItem");
        QVERIFY(shownPreview() != view0);
        QCOMPARE(shownPreview(), drawn(0).convertToFormat(view0.format()));
        trigger("UndoItem");
        QCOMPARE(shownPreview(), view0);

        // Turn Right goes round the views in order (the renderer's next
        // view is the track turned clockwise), and the status line counts
        // them as the tool's --view does, from one; Turn Left goes back.
        const struct {
            const char* item;
            int view;
        } turns[] = {{"TurnRightItem", 1}, {"TurnRightItem", 2}, {"TurnRightItem", 3}, {"TurnRightItem", 0},
                     {"TurnLeftItem", 3},  {"TurnLeftItem", 2},  {"TurnLeftItem", 1},  {"TurnLeftItem", 0}};
        for (const auto& t : turns) {
            trigger(t.item);
            // Turning right goes 1, 2, 3 and back to 0; turning left goes 3, 2, 1, 0. Both ends
            // are crossed, so the wrap is checked in each direction. The message counts from one,
            // view 0 being "View 1 of 4".
            QCOMPARE(shownPreview(), drawn(t.view).convertToFormat(view0.format()));
            QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("View %1 of 4").arg(t.view + 1));
        }
        QCOMPARE(shownPreview(), view0);
        trigger("TurnRightItem");
        QVERIFY(shownPreview() != view0);
        // Turning is no change to the design.
        QVERIFY(!form->isWindowModified());
        QVERIFY(!child<QAction>("UndoItem")->isEnabled());

        trigger("ViewEditingItem");
        QVERIFY(!child<QAction>("TurnRightItem")->isEnabled());
        QVERIFY(child<QToolButton>("EditBtn")->isChecked());
    }

    void previewPictureMadeFromTheTrackIsSavedAndUndone()
    {
        rw::test::writeFile(dir->file("wooden.TD4"), rw::test::readTestData("wooden-simple.TD4"));
        open(path("wooden.TD4"));
        QVERIFY(!form->document().session().hasPreview());
        trigger("ViewTrackItem");
        trigger("TurnRightItem");
        const QImage seen = shownPreview();

        // The view turned to becomes the preview, and the preview is shown.
        trigger("MakePreviewItem");
        QVERIFY(form->isWindowModified());
        QVERIFY(child<QToolButton>("TP4Btn")->isChecked());
        // Turned right once from view 0, so view 1 is expected. The preview is compared as palette
        // indexes and, in the next check, as the colours on screen.
        const rw::IndexedPicture expected = rw::renderTrack(form->document().session().design(), 254, 200, 1);
        QCOMPARE(form->document().session().previewPicture(), expected);
        QCOMPARE(shownPreview(), seen);
        QVERIFY(child<QAction>("ExportPreviewItem")->isEnabled());

        trigger("UndoItem");
        QVERIFY(!form->document().session().hasPreview());
        QVERIFY(!form->isWindowModified());
        trigger("RedoItem");
        QVERIFY(form->document().session().hasPreview());

        // Saved beside the design: nothing there to ask about the first time.
        dialogs->take();
        dialogs->saveAnswers << path("wooden.TD4");
        trigger("SaveItem");
        // No preview lay beside the design when it was opened, so the save dialog is the one
        // entry: there is nothing to overwrite.
        QCOMPARE(dialogs->take(), QStringList{QStringLiteral("save: ") + path("wooden.TD4")});
        QVERIFY(!form->isWindowModified());
        rw::IndexedPicture saved;
        rw::loadPreviewImage(rw::test::readFile(dir->file("wooden.TP4")), saved);
        // Read back from the file written, so the picture has to survive being packed for saving,
        // index for index.
        QCOMPARE(saved, expected);

        // A second one asks before it replaces the first.
        trigger("ViewTrackItem");
        trigger("TurnLeftItem");
        trigger("MakePreviewItem");
        dialogs->saveAnswers << path("wooden.TD4");
        dialogs->yesNoAnswers << false;
        trigger("SaveItem");
        QCOMPARE(dialogs->take().last(), QStringLiteral("question: Overwrite wooden.TP4 ?"));
        rw::loadPreviewImage(rw::test::readFile(dir->file("wooden.TP4")), saved);
        // After No the file still holds the first picture.
        QCOMPARE(saved, expected);
    }

    void aChangeEndsWhatTheStatusLineSaidBefore()
    {
        open(writeDesign("inv.TD4", {.rideType = 3, .vehicle = 80, .expansion = true}));
        dialogs->saveAnswers << path("inv.TD4");
        trigger("SaveItem");
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("inv.TD4 saved"));

        // A change with nothing to say of its own clears "saved".
        pick("OpModeComboBox", QStringLiteral("Race Mode"));
        QVERIFY(form->isWindowModified());
        // The line said the design was saved, which is no longer true of what the window holds.
        QCOMPARE(form->statusBar()->currentMessage(), QString());
        // A command that says what it did is heard; picking what is already
        // picked changes nothing, and leaves that as it was.
        trigger("ConvertToOriginalRCTItem");
        const QString converted = form->statusBar()->currentMessage();
        QVERIFY2(converted.startsWith(QStringLiteral("Converted to the original game's layout; ")), qPrintable(converted));
        pick("OpModeComboBox", QStringLiteral("Race Mode"));
        // The mode is already Race Mode, so the pick is no change and must leave the message
        // alone.
        QCOMPARE(form->statusBar()->currentMessage(), converted);

        // Undoing the mirror undoes what was said of it.
        trigger("MakeMirrorImageItem");
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("Mirror version done"));
        trigger("UndoItem");
        QCOMPARE(form->statusBar()->currentMessage(), QString());
        trigger("RedoItem");
        // Redoing the mirror leaves the line empty: the message belongs to the command itself and
        // not to steps through the history.
        QCOMPARE(form->statusBar()->currentMessage(), QString());
        dialogs->yesNoAnswers << true;
    }

    void importAndExportThePreviewPicture()
    {
        rw::test::writeFile(dir->file("loop.TP4"), makePreview());
        open(writeDesign("loop.TD4", {}));
        const QList<QRgb> palette = rw::createGamePalette();

        // A picture in two of the game's colours, the preview's own size.
        QImage picture(254, 200, QImage::Format_RGB32);
        // The index is made canonical first, because the import has to get back from a colour to
        // an index, and the test needs to know which one to expect.
        picture.fill(palette[rw::canonicalPaletteIndex(42)]);
        // The left half gets the second colour, so a pixel at x 10 and one at x 200 show that the
        // picture was neither mirrored nor shifted.
        for (int x = 0; x < 127; ++x)
            for (int y = 0; y < 200; ++y)
                picture.setPixel(x, y, palette[rw::canonicalPaletteIndex(150)]);
        QVERIFY(picture.save(path("picture.png")));

        // Imported from the Editing view, the window shows the new preview.
        QVERIFY(child<QToolButton>("EditBtn")->isChecked());
        dialogs->openAnswers << path("picture.png");
        // An import asks twice: for the file, then for fitting and dithering. Each dialog needs
        // its own answer queued.
        dialogs->importAnswers << rw::PreviewImportOptions{};
        trigger("ImportPreviewItem");
        QVERIFY(form->isWindowModified());
        QVERIFY(child<QToolButton>("TP4Btn")->isChecked());
        QVERIFY(!child<QWidget>("TP4Image")->isHidden());
        QVERIFY(child<QWidget>("RideTypeComboBox")->isHidden());
        QCOMPARE(shownPreview().pixel(10, 10), palette[rw::canonicalPaletteIndex(150)]);
        QCOMPARE(shownPreview().pixel(200, 190), palette[rw::canonicalPaletteIndex(42)]);

        // Saved beside the design, after asking about the one there.
        dialogs->take();
        dialogs->saveAnswers << path("loop.TD4");
        dialogs->yesNoAnswers << true;
        trigger("SaveItem");
        QCOMPARE(dialogs->take().last(), QStringLiteral("question: Overwrite loop.TP4 ?"));
        QVERIFY(!form->isWindowModified());
        rw::IndexedPicture saved;
        rw::loadPreviewImage(rw::test::readFile(dir->file("loop.TP4")), saved);
        // Compared as an index in the saved file. Two indexes with the same colour would look
        // alike on screen.
        QCOMPARE(int(saved.pixel(10, 10)), int(rw::canonicalPaletteIndex(150)));

        // Exported as a PNG in the exact colours.
        dialogs->saveAnswers << path("out.png");
        trigger("ExportPreviewItem");
        const QImage exported(path("out.png"));
        QCOMPARE(exported.size(), QSize(254, 200));
        QCOMPARE(exported.pixel(200, 190), palette[rw::canonicalPaletteIndex(42)]);

        // An import is undone like any change.
        open(writeDesign("other.TD4", {}));
        dialogs->openAnswers << path("picture.png");
        dialogs->importAnswers << rw::PreviewImportOptions{};
        trigger("ImportPreviewItem");
        // This design had no preview before, so undoing the import must remove it altogether and
        // not leave an empty picture.
        QVERIFY(form->document().session().hasPreview());
        trigger("UndoItem");
        QVERIFY(!form->document().session().hasPreview());
        QVERIFY(!form->isWindowModified());
    }

    // No to replacing the preview beside the design saves the design alone:
    // the picture that was not written is still unsaved, and closing asks.
    void aPreviewLeftUnwrittenStaysUnsaved()
    {
        const Bytes theirs = makePreview();
        rw::test::writeFile(dir->file("raptor.TP4"), theirs);
        open(writeDesign("raptor.TD4", {}));
        QFile::copy(QString::fromStdString(rw::test::testDataPath("transparent.png")), path("new.png"));
        dialogs->openAnswers << path("new.png");
        dialogs->importAnswers << rw::PreviewImportOptions{};
        trigger("ImportPreviewItem");
        dialogs->take();
        dialogs->saveAnswers << path("raptor.TD4");
        dialogs->yesNoAnswers << false;
        trigger("SaveItem");
        QCOMPARE(dialogs->take().last(), QStringLiteral("question: Overwrite raptor.TP4 ?"));
        // The preview that was there is unchanged byte for byte, and the message says which of the
        // two files was written.
        QCOMPARE(rw::test::readFile(dir->file("raptor.TP4")), theirs);
        QCOMPARE(form->statusBar()->currentMessage(),
                 QStringLiteral("raptor.TD4 saved without its preview picture; raptor.TP4 kept as it was"));
        QVERIFY(form->isWindowModified());
        dialogs->yesNoAnswers << false;
        QVERIFY(!form->close());
        QCOMPARE(dialogs->take(), QStringList{QStringLiteral("question: Abandon changes to raptor.TD4 ?")});

        // Saved again with Yes, the picture is written and nothing is left.
        dialogs->saveAnswers << path("raptor.TD4");
        dialogs->yesNoAnswers << true;
        trigger("SaveItem");
        QCOMPARE(dialogs->take().last(), QStringLiteral("question: Overwrite raptor.TP4 ?"));
        // The unsaved picture was kept through the first save and the refused close, so it can
        // still be written now.
        QCOMPARE(rw::test::readFile(dir->file("raptor.TP4")), rw::test::transparentPicturePreview());
        QVERIFY(!form->isWindowModified());
        QVERIFY(closesWithoutAsking());
    }

    // Qt's decoder gives the picture's alpha, which the core lays over black
    // as the tool and the page do: a transparent corner is black, not the
    // white its pixels hold.
    void importedTransparencyIsTheToolsPreview()
    {
        open(writeDesign("see.TD4", {}));
        QFile::copy(QString::fromStdString(rw::test::testDataPath("transparent.png")), path("transparent.png"));
        dialogs->openAnswers << path("transparent.png");
        dialogs->importAnswers << rw::PreviewImportOptions{};
        trigger("ImportPreviewItem");
        QVERIFY(form->document().session().hasPreview());
        dialogs->saveAnswers << path("see.TD4");
        trigger("SaveItem");
        // Compared with the bytes expected of the tool for the same picture, so the whole file has
        // to agree and not just the corner.
        QCOMPARE(rw::test::readFile(dir->file("see.TP4")), rw::test::transparentPicturePreview());

        // What no decoder reads is named, and nothing changes.
        rw::test::writeFile(dir->file("notes.png"), Bytes{'n', 'o', 't', 'e', 's'});
        dialogs->take();
        dialogs->openAnswers << path("notes.png");
        dialogs->importAnswers << rw::PreviewImportOptions{};
        trigger("ImportPreviewItem");
        // The failed picture is named by its full path. The design was saved just before, so it
        // must still count as unchanged.
        QCOMPARE(dialogs->take().last(), QStringLiteral("error: Cannot read the picture ") + path("notes.png") + ".");
        QVERIFY(!form->isWindowModified());
    }

    // The window reads pictures with Qt's decoders, the tool with its own
    // libraries: the same kinds, offered by the file dialog and let through
    // by the document, give the tool's preview for the fitting and
    // dithering chosen; a kind Qt reads and the others do not is refused.
    void importTakesTheToolsPictureKindsAndChoices()
    {
        open(writeDesign("see.TD4", {}));
        for (const char* name : {"bands.gif", "bands.bmp"})
            QFile::copy(QString::fromStdString(rw::test::testDataPath(name)), path(name));
        // The preview as the file would hold it, copied so it can be compared after further
        // commands.
        const auto previewBytes = [&] {
            const auto image = form->document().session().previewFileImage();
            return Bytes(image.begin(), image.end());
        };
        const struct {
            const char* file;
            rw::PreviewImportOptions options;
            const char* offered; // the choices the dialog starts from: the last ones made
        } cases[] = {
            {"bands.gif", {rw::PreviewFitting::Fill, true}, "import: fit"},
            {"bands.bmp", {rw::PreviewFitting::Fit, true}, "import: fill, dither"},
            {"bands.bmp", {rw::PreviewFitting::Fill, false}, "import: fit, dither"},
            {"bands.gif", {rw::PreviewFitting::Fit, false}, "import: fill"},
        };
        for (const auto& c : cases) {
            const QString file = path(c.file);
            dialogs->take();
            dialogs->openAnswers << file;
            dialogs->importAnswers << c.options;
            trigger("ImportPreviewItem");
            const QStringList shown = dialogs->take();
            QCOMPARE(shown.size(), 2);
            QCOMPARE(shown[1], QString::fromLatin1(c.offered));
            // The expected bytes come from the core reading the same file with its own decoder, so
            // both the decoding and the chosen options are covered.
            QCOMPARE(previewBytes(), rw::importPreview(rw::test::readFile(file.toStdString()), c.options));
        }
        // The file dialog offers what the core takes, in both letter cases.
        dialogs->openAnswers << QString();
        trigger("ImportPreviewItem");
        const QString filter = dialogs->take().value(0);
        for (const std::string_view extension : rw::pictureExtensions()) {
            const QString pattern = QStringLiteral("*") + QString::fromLatin1(extension.data(), qsizetype(extension.size()));
            // The character after the pattern must end it. Otherwise an extension that is the
            // beginning of a longer one would be found inside the longer one.
            QVERIFY2(filter.contains(pattern + QLatin1Char(' ')) || filter.contains(pattern + QLatin1Char(')')),
                     qPrintable(filter));
            QVERIFY2(filter.contains(pattern.toUpper()), qPrintable(filter));
        }
        QVERIFY2(!filter.contains(QStringLiteral("*.ppm")), qPrintable(filter));

        // Cancelled at the choices: nothing changes.
        trigger("UndoItem");
        // The undo leaves a step that could be redone. An import that changed anything would drop
        // it, so canRedo afterwards shows that cancelling did nothing at all.
        QVERIFY(form->document().canUndo());
        const Bytes before = previewBytes();
        dialogs->openAnswers << path("bands.gif");
        // The file is chosen but no import answer is queued, so the second dialog counts as
        // cancelled.
        trigger("ImportPreviewItem");
        QCOMPARE(previewBytes(), before);
        QVERIFY(form->document().canRedo());

        // What Qt reads and the tool does not: a PPM, and a BMP that is
        // run-length encoded.
        QImage ppm(8, 8, QImage::Format_RGB32);
        ppm.fill(QColor(200, 30, 30));
        QVERIFY(ppm.save(path("photo.ppm"), "PPM"));
        Bytes red;
        for (int i = 0; i < 64; ++i)
            red.insert(red.end(), {200, 30, 30, 255});
        rw::test::writeFile(dir->file("packed.bmp"), rw::test::bmpOf(8, 8, red, rw::test::BmpKind::Rle8));
        for (const char* name : {"photo.ppm", "packed.bmp"}) {
            // Proves first that Qt itself reads the file, so the refusal below comes from the
            // window's own limits and not from a missing decoder.
            QCOMPARE(QImage(path(name)).pixel(3, 3), qRgb(200, 30, 30));
            dialogs->take();
            dialogs->openAnswers << path(name);
            dialogs->importAnswers << rw::PreviewImportOptions{};
            trigger("ImportPreviewItem");
            QCOMPARE(dialogs->take().last(), QStringLiteral("error: Cannot read the picture ") + path(name) + ".");
            QCOMPARE(previewBytes(), before);
        }
    }

    void deluxeTrainSurvivesMirrorSaveAndReopen()
    {
        // An inverted coaster with the second pack's 4-across train, as the
        // Deluxe edition saves it.
        open(writeDesign("inv.TD4", {.rideType = 3, .vehicle = 80, .expansion = true}));
        QCOMPARE(dialogs->take().size(), 1); // the open dialog alone: nothing to tell
        QCOMPARE(form->statusBar()->currentMessage(),
                 QStringLiteral("inv.TD4 loaded; needs both expansion packs (Deluxe)"));
        QComboBox* vehicles = child<QComboBox>("VehicleTypeComboBox");
        QCOMPARE(vehicles->currentIndex(), 0);
        QCOMPARE(vehicles->currentText(), QStringLiteral("4-Across Inverted Coaster Train (this design's)"));
        // The closed box is narrower than the entry: the name stays whole,
        // the mark gives way, and the tooltip has the whole entry.
        auto* closed = static_cast<rw::ChoiceComboBox*>(vehicles);
        const QString shown = closed->shownText();
        QVERIFY2(shown.startsWith(QStringLiteral("4-Across Inverted Coaster Train (")), qPrintable(shown));
        QVERIFY2(shown.size() < vehicles->currentText().size(), qPrintable(shown));
        QCOMPARE(vehicles->toolTip(), vehicles->currentText());

        // Another train and back again: the own entry stays to be picked.
        vehicles->setCurrentIndex(1);
        emit vehicles->activated(1);
        // Entry 1 is the first vehicle the ride offers, since the design's own takes position 0.
        QCOMPARE(designOf(*form)[1], std::uint8_t(0));
        // A train whose entry fits has nothing to add in a tooltip.
        pick("VehicleTypeComboBox", QStringLiteral("Steam Train"));
        QCOMPARE(closed->shownText(), QStringLiteral("Steam Train"));
        QCOMPARE(vehicles->toolTip(), QString());
        // The own entry belongs to the opened design and not to the present choice, so it must
        // outlast another pick. Choosing it again brings back code 80.
        QCOMPARE(vehicles->itemText(0), QStringLiteral("4-Across Inverted Coaster Train (this design's)"));
        vehicles->setCurrentIndex(0);
        emit vehicles->activated(0);
        QCOMPARE(designOf(*form)[1], std::uint8_t(80));

        trigger("MakeMirrorImageItem");
        dialogs->saveAnswers << path("invMirror.TD4");
        trigger("SaveItem");
        dialogs->take();
        // Read from the file and decoded, so this checks what was stored and not what the window
        // holds.
        const Bytes saved = rw::test::decodeDesign(rw::test::readFile(dir->file("invMirror.TD4")));
        QCOMPARE(saved[0], std::uint8_t(3));
        QCOMPARE(saved[1], std::uint8_t(80));

        open(path("invMirror.TD4"));
        QCOMPARE(dialogs->take().size(), 1);
        QCOMPARE(child<QComboBox>("VehicleTypeComboBox")->currentText(),
                 QStringLiteral("4-Across Inverted Coaster Train (this design's)"));
        trigger("ViewStatisticsItem");
        QCOMPARE(statsLines()[20], QStringLiteral("Loads in: RollerCoaster Tycoon with both expansion packs (Deluxe); "
                                                  "the vehicle 4-Across Inverted Coaster Train came with the second "
                                                  "expansion pack"));
    }

    void conversionRefusesOrReplacesWhatTheOriginalGameLacks()
    {
        open(writeDesign("water.TD4", {.rideType = 74, .vehicle = 81, .expansion = true}));
        dialogs->take();
        QCOMPARE(child<QComboBox>("RideTypeComboBox")->currentText(), QStringLiteral("Water Coaster (this design's)"));
        const Bytes before = designOf(*form);
        QVERIFY(child<QWidget>("OldFormatBtn")->isEnabled()); // the window explains rather than disables
        child<QToolButton>("OldFormatBtn")->click();
        // Refused before anything is converted: a ride type cannot be replaced like a vehicle,
        // because it is what the track is built for.
        QCOMPARE(dialogs->take(), QStringList{QStringLiteral("information: The original game has no Water Coaster; "
                                                             "this design cannot be converted.")});
        QCOMPARE(designOf(*form), before);
        QVERIFY(!form->isWindowModified());

        open(writeDesign("inv.TD4", {.rideType = 3, .vehicle = 80, .expansion = true}));
        dialogs->take();
        child<QToolButton>("OldFormatBtn")->click();
        QCOMPARE(dialogs->take(),
                 QStringList{QStringLiteral("information: 4-Across Inverted Coaster Train becomes Suspended Chairs, "
                                            "the original game's train for this ride; the vehicle it replaces came "
                                            "with the second expansion pack.")});
        // The conversion goes through with one notice and no question, and the vehicle is replaced
        // along with the layout.
        QCOMPARE(designOf(*form).size(), std::size_t(8058));
        QCOMPARE(form->statusBar()->currentMessage(),
                 QStringLiteral("Converted to the original game's layout; loads in every edition"));
        QCOMPARE(child<QComboBox>("VehicleTypeComboBox")->currentText(), QStringLiteral("Suspended Chairs"));
        // The new vehicle is one the ride offers, so the list has no extra entry. Undo brings back
        // the old vehicle and, with it, its own entry.
        QCOMPARE(child<QComboBox>("VehicleTypeComboBox")->count(), 63);
        trigger("UndoItem");
        QCOMPARE(designOf(*form)[1], std::uint8_t(80));
        QCOMPARE(child<QComboBox>("VehicleTypeComboBox")->currentText(),
                 QStringLiteral("4-Across Inverted Coaster Train (this design's)"));
        dialogs->yesNoAnswers << true;
    }

    void realDesignOpensAndSavesAsTheGameWrites()
    {
        const Bytes original = rw::test::readTestData("wooden-simple.TD4");
        rw::test::writeFile(dir->file("wooden.TD4"), original);
        open(path("wooden.TD4"));
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("wooden.TD4 loaded; needs the first expansion pack"));
        QCOMPARE(child<QComboBox>("RideTypeComboBox")->currentText(), QStringLiteral("Wooden Roller Coaster"));
        dialogs->saveAnswers << path("again.TD4");
        trigger("SaveItem");
        const Bytes again = rw::test::readFile(dir->file("again.TD4"));
        QCOMPARE(again.size(), original.size());
        // The bytes must match up to the last four, which are left out. Equal sizes are checked
        // first, since std::equal is given one end alone and relies on the second range being long
        // enough.
        QVERIFY(std::equal(original.begin(), original.end() - 4, again.begin()));
    }
};

// Creates the QApplication that widgets need and runs the private slots. The include after it
// brings in the meta-object code for the class, which is needed because a Q_OBJECT class is
// declared in a source file and not in a header.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
