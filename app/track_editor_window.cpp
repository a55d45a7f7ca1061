/*
 * Edits a design's track piece by piece while keeping no track of its own; the document behind
 * form_ holds it. A command goes through edit() to form_.playFrom(), and the documentChanged
 * signal brings the result back into refresh(), which refills the list, the state line, the offers
 * and both pictures. The state shared by the methods is place_, an index from 0 up to and
 * including the piece count, and pendingPlace_, which tells the refresh of an edit where to land.
 * The list, the offers, the pictures and the menu items are derived from place_, so whatever moves
 * it must update them too, the menu items last.
 */
#include "app/track_editor_window.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/main_form.h"
#include "app/piece_list_model.h"
#include "app/piece_palette.h"
#include "app/preview_view.h"
#include "app/track_editor_pictures.h"
#include "app/window_actions.h"
#include "plan/track_render.h"
#include "platform/path_names.h"
#include "session/design_record.h"
#include "session/track_editing.h"
#include "track/piece_joins.h"
#include "track/track_walk.h"

namespace rw {

namespace {

QLabel* pictureLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    // With the size hint ignored below, this minimum is the only floor the label sets on its own
    // size.
    label->setMinimumSize(160, 120);
    // The picture is drawn at the label's size: it must not make the label
    // grow, or every drawing would ask for a larger one.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    label->setStyleSheet(QStringLiteral("background: black"));
    return label;
}

} // namespace

// Builds the widgets first and connects them afterwards, as the connections need the list's
// selection model and the status label. Nothing of the document is shown yet: the first
// showEvent() fills the window through refresh().
TrackEditorWindow::TrackEditorWindow(MainForm& form)
    : QMainWindow(&form, Qt::Window)
    , form_(form)
    , palette_(createGamePalette())
{
    setObjectName(QStringLiteral("TrackEditorWindow"));
    setWindowTitle(QStringLiteral("Track Editor"));

    model_ = new PieceListModel(this);
    list_ = new QTableView(this);
    list_->setObjectName(QStringLiteral("PieceList"));
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The rows are read-only; the track changes only by commands played on the document, which
    // keeps them in its undo history.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next widget instead of stepping from cell to cell.
    list_->setTabKeyNavigation(false);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
    // The name column takes the width left over by the others, which are as wide as their
    // contents.
    list_->horizontalHeader()->setSectionResizeMode(PieceListModel::Name, QHeaderView::Stretch);
    list_->horizontalHeader()->setSectionResizeMode(PieceListModel::Position, QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setSectionResizeMode(PieceListModel::Height, QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setSectionResizeMode(PieceListModel::Marks, QHeaderView::ResizeToContents);
    // Lets eventFilter() see the list's key presses before the table view acts on them.
    list_->installEventFilter(this);

    pieces_ = new PiecePalette(this);
    pieces_->setObjectName(QStringLiteral("PiecePalette"));
    // The piece passed by the signal is ignored: buildChosen() asks the palette for its choice, so
    // activating a piece and pressing Enter take the same path.
    connect(pieces_, &PiecePalette::pieceActivated, this, [this](TrackElement) { buildChosen(); });

    plan_ = pictureLabel(this, "EditorPlan");
    track_ = pictureLabel(this, "EditorTrack");
    plan_->setToolTip(QStringLiteral("The track from above; the selected piece is outlined"));
    track_->setToolTip(QStringLiteral("The track as the game shows it; [ and ] turn it"));

    auto* pictures = new QSplitter(Qt::Vertical, this);
    pictures->addWidget(track_);
    pictures->addWidget(plan_);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(list_);
    splitter->addWidget(pieces_);
    splitter->addWidget(pictures);
    // The stretch factors share out width gained later, 3 : 2 : 5. The starting sizes add up to
    // 380 + 260 + 560 = 1200, the width the window is given at the end of the constructor.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setStretchFactor(2, 5);
    splitter->setSizes({380, 260, 560});

    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("TrackStateLine"));
    state_->setWordWrap(true);
    state_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statisticsNote_ = new QLabel(this);
    statisticsNote_->setObjectName(QStringLiteral("StatisticsNote"));
    statisticsNote_->setWordWrap(true);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(splitter, 1);
    layout->addWidget(state_);
    layout->addWidget(statisticsNote_);
    setCentralWidget(client);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("EditorStatus"));
    statusBar()->addWidget(status_, 1);
    connect(&form_, &MainForm::statusShown, status_, &QLabel::setText);
    // A hidden window skips the work of refreshing; showEvent() catches up when it is shown again.
    connect(&form_, &MainForm::documentChanged, this, [this] {
        if (isVisible())
            refresh();
    });
    // This must come after setModel(), which gives the view the selection model connected here.
    // The handler acts only if the row differs from place_, so when setPlace() moves the row,
    // having set place_ beforehand, the pictures are not drawn twice.
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && std::size_t(current.row()) != place_) {
                    place_ = std::size_t(current.row());
                    showOffers();
                    showPictures(walkTrack(form_.document().session().track()));
                    updateActions();
                }
            });

    createMenus();
    resize(1200, 760);
    list_->setFocus();
}

void TrackEditorWindow::createMenus()
{
    // Binds the window to addWindowAction(). The actions that updateActions() enables and disables
    // are kept in members; those that need no such switching are left to their menu.
    auto action = [this](QMenu* menu, const char* name, const QString& caption, const QList<QKeySequence>& keys,
                         auto slot) { return addWindowAction(this, menu, name, caption, keys, slot); };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    action(file, "EditorNewDesignItem", QStringLiteral("&New Design..."), QKeySequence::keyBindings(QKeySequence::New),
           [this] { form_.newDesignItemClick(); });
    action(file, "EditorOpenItem", QStringLiteral("&Open..."), QKeySequence::keyBindings(QKeySequence::Open),
           [this] { form_.openFrom(this); });
    saveItem_ = action(file, "EditorSaveItem", QStringLiteral("&Save..."), QKeySequence::keyBindings(QKeySequence::Save),
                       [this] { form_.saveFrom(this); });
    file->addSeparator();
    action(file, "EditorCloseItem", QStringLiteral("&Close"), {QKeySequence(Qt::CTRL | Qt::Key_W)}, [this] { close(); });

    QMenu* editMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    undoItem_ = action(editMenu, "EditorUndoItem", QStringLiteral("&Undo"), QKeySequence::keyBindings(QKeySequence::Undo),
                       [this] { form_.playFrom(this, [](DesignDocument& doc) { return doc.undo(); }); });
    // Starts from the platform's own redo keys and adds the two common ones where they are
    // missing, so that no key is listed twice. If the platform already gives Ctrl+Y, for example,
    // only Ctrl+Shift+Z is appended.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)})
        if (!redoKeys.contains(key))
            redoKeys.append(key);
    redoItem_ = action(editMenu, "EditorRedoItem", QStringLiteral("&Redo"), redoKeys,
                       [this] { form_.playFrom(this, [](DesignDocument& doc) { return doc.redo(); }); });

    QMenu* trackMenu = menuBar()->addMenu(QStringLiteral("&Track"));
    // Qt tells the main Return key from Enter on the keypad, so both are listed.
    buildItem_ = action(trackMenu, "BuildItem", QStringLiteral("&Build Chosen Piece"),
                        {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, &TrackEditorWindow::buildChosen);
    insertItem_ = action(trackMenu, "InsertItem", QStringLiteral("&Insert Chosen Piece"), {QKeySequence(Qt::Key_Insert)},
                         &TrackEditorWindow::insertChosen);
    deleteItem_ = action(trackMenu, "DeleteItem", QStringLiteral("&Delete Piece"), {QKeySequence(Qt::Key_Delete)},
                         &TrackEditorWindow::deleteSelected);
    deleteBeforeItem_ = action(trackMenu, "DeleteBeforeItem", QStringLiteral("Delete Piece &Before"),
                               {QKeySequence(Qt::Key_Backspace)}, &TrackEditorWindow::deleteBefore);
    trackMenu->addSeparator();
    // The plain letters of this and the next two items work as shortcuts while the list has the
    // focus. A line edit with the focus takes them as text, which is why building from the filter
    // box hands the focus back.
    chainItem_ = action(trackMenu, "ChainLiftItem", QStringLiteral("&Chain Lift"), {QKeySequence(Qt::Key_C)},
                        &TrackEditorWindow::toggleChainLift);
    invertedItem_ = action(trackMenu, "InvertedItem", QStringLiteral("In&verted"), {QKeySequence(Qt::Key_I)},
                           &TrackEditorWindow::toggleInverted);
    schemeItem_ = action(trackMenu, "SchemeItem", QStringLiteral("Next Colour &Scheme"), {QKeySequence(Qt::Key_S)},
                         &TrackEditorWindow::nextColourScheme);
    trackMenu->addSeparator();
    // Selecting the old filter text lets the next key typed replace it.
    action(trackMenu, "FindPieceItem", QStringLiteral("&Find Piece"), QKeySequence::keyBindings(QKeySequence::Find),
           [this] {
               pieces_->filterBox()->setFocus(Qt::ShortcutFocusReason);
               pieces_->filterBox()->selectAll();
           });
    action(trackMenu, "EditorTurnLeftItem", QStringLiteral("Turn &Left"), {QKeySequence(Qt::Key_BracketLeft)},
           [this] { turn(-1); });
    action(trackMenu, "EditorTurnRightItem", QStringLiteral("Turn &Right"), {QKeySequence(Qt::Key_BracketRight)},
           [this] { turn(1); });
}

// Moves the selection from code. A place beyond the end is clamped to the row after the last
// piece: 12 on a track of 9 pieces becomes 9. place_ is set before the list's row so that the row
// handler finds nothing changed, and the updates are made here once.
void TrackEditorWindow::setPlace(std::size_t place)
{
    place_ = std::min(place, model_->pieceCount());
    list_->setCurrentIndex(model_->index(int(place_), PieceListModel::Name));
    list_->scrollTo(list_->currentIndex());
    showOffers();
    showPictures(walkTrack(form_.document().session().track()));
    updateActions();
}

void TrackEditorWindow::refresh()
{
    const DesignSession& session = form_.document().session();
    if (!session.isLoaded() || session.isMaze()) {
        // Nothing to edit: another design, without a track, took its place.
        close();
        return;
    }
    // The walk and the count are taken from this vector before it is moved into the model below;
    // afterwards it must not be read.
    std::vector<TrackElement> track = session.track();
    const TrackWalk walk = walkTrack(track);
    const std::size_t count = track.size();
    // Building forward stays building forward: a redo, or an edit in the
    // main window, leaves the place at the end of the longer track.
    const bool atEnd = place_ >= model_->pieceCount();
    model_->setTrack(std::move(track), walk);
    // An edit's pending place wins; otherwise a place at the end follows the end and another keeps
    // its index. With 10 pieces and place 10, a redo to 11 pieces gives 11, while place 4 stays 4.
    // If the track shrinks to 3 pieces, place 4 is cut to 3. The old end has to be judged before
    // setTrack(), because the model then still holds the old count.
    place_ = std::min(pendingPlace_.value_or(atEnd ? count : place_), count);
    pendingPlace_.reset();
    {
        // Keeps the row handler from running in the middle of a refresh. The view's own reaction
        // to a new current row is silenced as well, so the scrolling is asked for explicitly
        // below.
        const QSignalBlocker quiet(list_->selectionModel());
        list_->setCurrentIndex(model_->index(int(place_), PieceListModel::Name));
    }
    list_->scrollTo(list_->currentIndex());
    showState();
    showOffers();
    showPictures(walk);
    const std::string name = fileNamePart(session.fileName());
    // Qt replaces the [*] in the title by its mark for unsaved changes when setWindowModified() is
    // given true, and by nothing otherwise.
    setWindowTitle(QStringLiteral("Track Editor - ")
                   + (name.empty() ? QStringLiteral("New Design") : QString::fromStdString(name))
                   + QStringLiteral("[*]"));
    setWindowModified(session.isModified());
    updateActions();
}

void TrackEditorWindow::showState()
{
    QStringList lines;
    for (const std::string& line : trackStateLines(form_.document().trackState()))
        lines << QString::fromStdString(line);
    // The state lines are joined into one label and only the first is given a capital. front() may
    // not be called on an empty list, hence the test.
    if (!lines.isEmpty())
        lines.front()[0] = lines.front()[0].toUpper();
    state_->setText(lines.join(QLatin1Char('\n')));
    const bool predates = form_.document().statisticsPredateTrack();
    // The text is passed with its length, so it need not end in a zero byte. The note is hidden
    // when it does not apply, which gives its height back to the layout.
    statisticsNote_->setText(predates ? QString::fromUtf8(StatisticsBeforeTrackChange.data(),
                                                          qsizetype(StatisticsBeforeTrackChange.size()))
                                      : QString());
    statisticsNote_->setVisible(predates);
}

// Asks for pieces as insertions even at the end of the track, matching buildChosen() and
// insertChosen(), which both use insertPiece().
void TrackEditorWindow::showOffers() { pieces_->setOffers(form_.document().offersAt(place_, PlaceKind::Insert)); }

// Draws both pictures at the labels' present sizes, so a change of size needs a new call. The walk
// must belong to the session's current track, as the design drawn with it is read from the session
// here. Callers pass it in so that refresh() can use the one it made for the list.
void TrackEditorWindow::showPictures(const TrackWalk& walk)
{
    const DesignSession& session = form_.document().session();
    plan_->setPixmap(QPixmap::fromImage(markedPlan(walk, plan_->size(), place_)));
    track_->setPixmap(QPixmap::fromImage(markedTrack(session.design(), walk, track_->size(), view_, place_, palette_)));
}

// Reads the choice back from the palette, so callers replace the offers before calling this. At
// the end of a track of 5 pieces, Delete is off, Delete Before is on and the marks are on for
// piece 4. On an empty track only Build and Insert can be on among the track commands, given a
// chosen piece.
void TrackEditorWindow::updateActions()
{
    const DesignDocument& doc = form_.document();
    const bool onPiece = place_ < model_->pieceCount();
    const bool chosen = pieces_->chosen().has_value();
    buildItem_->setEnabled(chosen);
    insertItem_->setEnabled(chosen);
    deleteItem_->setEnabled(onPiece);
    deleteBeforeItem_->setEnabled(place_ > 0);
    const bool marked = markedPiece().has_value();
    chainItem_->setEnabled(marked);
    invertedItem_->setEnabled(marked);
    schemeItem_->setEnabled(marked);
    undoItem_->setEnabled(doc.canUndo());
    redoItem_->setEnabled(doc.canRedo());
}

// The pending place is set before playFrom() because the refresh that uses it runs inside that
// call, through documentChanged. Commands take their index by copy, so they do not depend on
// place_, which that refresh moves.
template <typename Command>
void TrackEditorWindow::edit(Command&& command, std::size_t afterPlace)
{
    pendingPlace_ = afterPlace;
    form_.playFrom(this, std::forward<Command>(command));
    // Refused, the selection stays where it was.
    pendingPlace_.reset();
}

// Puts the piece before the selected one and steps past it. At place 3 of 5 the new piece becomes
// 3 and the selection goes to 4, the piece that was 3 before; at place 5 it goes to 6, again the
// end.
void TrackEditorWindow::buildChosen()
{
    const std::optional<TrackElement> element = pieces_->chosen();
    if (!element)
        return;
    const std::size_t at = place_;
    edit([at, e = *element](DesignDocument& doc) { return doc.insertPiece(at, e); }, at + 1);
    leaveFilter();
}

void TrackEditorWindow::leaveFilter()
{
    // Built from the box, the keys go back to the list: C marks the piece
    // just built rather than being typed, and Enter builds it again.
    if (QApplication::focusWidget() == pieces_->filterBox())
        list_->setFocus(Qt::OtherFocusReason);
}

// Keeps the index, so the new piece is the one selected and a further insertion goes in front of
// it: inserting A and then B at 3 leaves B at 3 and A at 4. Used at the end, it leaves the
// selection on the new piece rather than behind it.
void TrackEditorWindow::insertChosen()
{
    const std::optional<TrackElement> element = pieces_->chosen();
    if (!element)
        return;
    const std::size_t at = place_;
    edit([at, e = *element](DesignDocument& doc) { return doc.insertPiece(at, e); }, at);
    leaveFilter();
}

// The index is kept, so the piece that followed the deleted one becomes selected. Deleting piece 4
// of 5 leaves place 4, which is now the end of the track.
void TrackEditorWindow::deleteSelected()
{
    const std::size_t at = place_;
    if (at >= model_->pieceCount())
        return;
    edit([at](DesignDocument& doc) { return doc.deletePieces(at); }, at);
}

// Steps back with the deletion, so the same piece stays selected under its new index: at place 3,
// piece 2 goes and the old piece 3 is now 2. The test for 0 is needed because at - 1 would wrap
// round to a huge unsigned value.
void TrackEditorWindow::deleteBefore()
{
    const std::size_t at = place_;
    if (at == 0)
        return;
    edit([at](DesignDocument& doc) { return doc.deletePieces(at - 1); }, at - 1);
}

std::optional<std::size_t> TrackEditorWindow::markedPiece() const
{
    // Building forward, the piece just built is the one to mark: the chain
    // lift goes on as the hill goes up.
    const std::size_t count = model_->pieceCount();
    if (place_ < count)
        return place_;
    if (count > 0)
        return count - 1;
    // An empty track has nothing to mark. The three marking slots then do nothing, and
    // updateActions() disables their items.
    return std::nullopt;
}

// Returns to place_ and not to the piece marked, which differ at the end of the track: with 8
// pieces and place 8, piece 7 is marked and the place stays 8, ready to build on.
void TrackEditorWindow::toggleChainLift()
{
    if (const std::optional<std::size_t> at = markedPiece())
        edit([at = *at](DesignDocument& doc) { return doc.toggleChainLift(at); }, place_);
}

void TrackEditorWindow::toggleInverted()
{
    if (const std::optional<std::size_t> at = markedPiece())
        edit([at = *at](DesignDocument& doc) { return doc.toggleInverted(at); }, place_);
}

void TrackEditorWindow::nextColourScheme()
{
    const std::optional<std::size_t> at = markedPiece();
    if (!at)
        return;
    // The index comes from the model's count but is used on the session's track without a check,
    // so it relies on refresh() keeping the two in step.
    const TrackElement element = form_.document().session().track()[*at];
    // Takes the scheme out of the flags and steps through 0 to 3, wrapping round: 2 becomes 3 and
    // 3 becomes 0.
    const int scheme = (((element.flags & ColourSchemeBits) >> ColourSchemeShift) + 1) % 4;
    edit([at = *at, scheme](DesignDocument& doc) { return doc.setColourScheme(at, scheme); }, place_);
}

// Turning changes only how the track is shown, so it bypasses edit() and leaves no undo step. The
// walk is not kept between drawings and has to be made again.
void TrackEditorWindow::turn(int clockwiseQuarters)
{
    view_ = turnedTrackView(view_, clockwiseQuarters);
    showPictures(walkTrack(form_.document().session().track()));
}

bool TrackEditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    // In the list the arrows up and down move along the track; left and
    // right choose among the pieces offered, so building never leaves it.
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Some platforms report the arrow keys with the keypad modifier, so it is accepted as well
        // as none. With Ctrl, Shift or Alt held the key goes on to the list.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
                pieces_->stepChoice(key->key() == Qt::Key_Left ? -1 : 1);
                // Swallows the key, otherwise the table would also move its current column.
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Before the window is visible, or with no design loaded, there is nothing to redraw; showEvent()
// draws the pictures later.
void TrackEditorWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (isVisible() && form_.document().session().isLoaded())
        showPictures(walkTrack(form_.document().session().track()));
}

// Picks up the document changes that were ignored while the window was hidden. The focus goes to
// the list so that the arrow keys work along the track at once.
void TrackEditorWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    refresh();
    list_->setFocus();
}

} // namespace rw
