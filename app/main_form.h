#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QList>
#include <QImage>
#include <QMainWindow>
#include <QStatusBar>
#include <QRgb>
#include <QSettings>

#include "session/design_document.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace rw {

class Dialogs;
class SpinButton;
class TrackEditorWindow;
class TrackViewWindow;
class StatusLine;
struct TrackWalk;

// The program's one working window. Commands go to the design document,
// whose reply the window plays; then updateActions() derives every control's
// visibility and enabled state from it; nothing else shows, hides, enables
// or disables a control.
class MainForm : public QMainWindow {
    Q_OBJECT

public:
    // aboutBox may be null (then Help > About does nothing).
    MainForm(Dialogs& dialogs, QDialog* aboutBox = nullptr, QWidget* parent = nullptr);

    const DesignDocument& document() const { return doc_; }

    // Where Help > About gets its box when the window was given none: the
    // box is made the first time it is shown, and the window owns it.
    void makeAboutBoxWith(std::function<QDialog*()> make);

    // Opens a design named on the command line, as Open does.
    // path as the system's bytes (see local_paths.h).
    void openAtStart(const std::string& path);

    // Shows, hides, enables and disables every control for the view and
    // the design; fills nothing.
    void updateActions();

    // A command of another of the program's windows (the track editor),
    // run and played as the window's own commands are, its boxes and
    // questions shown over from. Returns whether it was done.
    bool playFrom(QWidget* from, const std::function<Reply(DesignDocument&)>& command);
    // Open... and Save..., their dialogs over from.
    void openFrom(QWidget* from);
    void saveFrom(QWidget* from);
    // Null until the editor is first opened.
    TrackEditorWindow* trackEditor() const { return trackEditor_; }
    // Null until the track view's window is first opened.
    TrackViewWindow* trackViewWindow() const { return trackViewWindow_; }

signals:
    // After every refresh, with what changed (the session's Change bits).
    void documentChanged(unsigned changes);
    // The status line's message, as it is set.
    void statusShown(const QString& text);

public slots:
    void newDesignItemClick();
    void trackEditorItemClick();
    void openItemClick();
    void saveItemClick();
    void exitItemClick();
    void statisticsBtnClick();
    void editBtnClick();
    void tp4BtnClick();
    void mirrorButtonClick();
    void oldFormatItemClick();
    void speedUpBtnClick();
    void speedSpinButtonUpClick();
    void speedSpinButtonDownClick();
    void rideTypeComboBoxChange(int index);
    void vehicleTypeComboBoxChange(int index);
    void opModeComboBoxChange(int index);
    void about();
    void trackPlanClick();
    void trackViewClick();
    void trackViewWindowClick();
    void turnTrackLeft();
    void turnTrackRight();
    void makePreviewPicture();
    void importPreview();
    void exportPreview();
    void undo();
    void redo();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class View { Editing, Statistics, Preview, Plan, Track };

    void createControls();
    void createMenus();
    // Asks whether unsaved changes may be dropped; true when there are none.
    bool confirmAbandon();
    void openPath(const std::string& path);
    void openRecent(const QString& path);
    // The last designs opened and the folder they were in, kept across runs.
    void rememberOpened(const QString& path);
    void showRecentFiles();
    QImage shownPreview() const;
    QImage shownPlan(const TrackWalk& walk) const;
    QImage shownTrack() const;
    // The preview's place with its button pressed, as the TP4 button shows it.
    void showPreviewView();
    // The plan and the track view share the preview's place without a
    // button of their own: none of the view buttons stays pressed.
    void releaseViewButtons();
    void turnTrack(int clockwiseQuarters);
    // The preview, the plan or the track, whichever the view shows; in the
    // plan and track views the status bar also says whether the track is a
    // complete circuit.
    void showPicture();

    void fillRideTypeBox();
    void fillVehicleBox();
    void fillOpModeBox();
    void rebuildStatistics();
    void showSpeed();
    void stepSpeed(int steps);
    // Refills what changes (the session's Change bits, or ViewChanged) say
    // changed, and nothing else, then updates the controls' states.
    void refresh(unsigned changes);
    // A change of what the window shows of the session: the view, or the
    // side the track is seen from.
    static constexpr unsigned ViewChanged = 1u << 16;

    void setStatusText(const QString& text);
    // The status line, with its face set.
    StatusLine* statusLine();
    void setCaption();
    // Plays the document's reply to a command: its status lines, views,
    // refreshes and boxes in their order, then its question, whose answer
    // goes back to the document.
    void play(const Reply& reply);
    void showBox(BoxKind kind, const QString& text);
    void showHint(const QString& hint);
    void repaintNow();

    // Runs a command; an error stops it where it stands and is shown in an
    // error box, after which the window is brought up to date.
    void command(const std::function<void()>& body);
    // Every dialog goes through here. It brings the window up to date around
    // the dialog, which may repaint the window while it is open, and gives
    // the window the keyboard back once it closes: re-activated, with the
    // focus where it was.
    template <typename F>
    auto withDialog(F&& show);
    void regainFocus(QWidget* focused);

    // Where dialogs open: the window, or the one a command came from.
    QWidget* dialogParent();

    Dialogs& dialogs_;
    QWidget* dialogParent_ = nullptr;
    TrackEditorWindow* trackEditor_ = nullptr;
    TrackViewWindow* trackViewWindow_ = nullptr;
    QDialog* aboutBox_;
    std::function<QDialog*()> makeAboutBox_;
    // The recent files and the last folder, read once: each QSettings made
    // looks for its files again.
    QSettings settings_;
    DesignDocument doc_;
    View view_ = View::Editing;
    int trackTurn_ = 0; // which of the game's four views the track view shows
    QList<QRgb> gamePalette_;
    QString applicationHint_;
    bool centred_ = false;
    bool statsFontChosen_ = false;

    QFrame* speedPanel_ = nullptr;
    QToolButton* openBtn_ = nullptr;
    QToolButton* saveBtn_ = nullptr;
    QToolButton* statisticsBtn_ = nullptr;
    QToolButton* editBtn_ = nullptr;
    QToolButton* tp4Btn_ = nullptr;
    QToolButton* mirrorBtn_ = nullptr;
    QToolButton* speedUpBtn_ = nullptr;
    QToolButton* oldFormatBtn_ = nullptr;
    QToolButton* exitBtn_ = nullptr;
    QButtonGroup* viewGroup_ = nullptr;

    QLabel* rideTypeLabel_ = nullptr;
    QComboBox* rideTypeComboBox_ = nullptr;
    QLabel* labelVehicle_ = nullptr;
    QComboBox* vehicleTypeComboBox_ = nullptr;
    QLabel* opModeLabel_ = nullptr;
    QComboBox* opModeComboBox_ = nullptr;
    QLabel* speedLabel_ = nullptr;
    QLineEdit* speedEdit_ = nullptr;
    SpinButton* speedSpinButton_ = nullptr;
    // Below the lists: what the ride type tables do not list of a design
    // the game saved, while the editing view shows its lists.
    QLabel* unlistedLabel_ = nullptr;
    QPlainTextEdit* statsMemo_ = nullptr;
    QLabel* tp4Image_ = nullptr;
    StatusLine* statusLine_ = nullptr;
    QLabel* circuitLabel_ = nullptr; // the status line's field
    bool statusFontSet_ = false;

    QAction* newDesignItem_ = nullptr;
    QAction* trackEditorItem_ = nullptr;
    QAction* openItem_ = nullptr;
    QAction* saveItem_ = nullptr;
    QAction* exitItem_ = nullptr;
    QAction* viewStatisticsItem_ = nullptr;
    QAction* viewEditingItem_ = nullptr;
    QAction* viewTP4imageItem_ = nullptr;
    QAction* viewTrackPlanItem_ = nullptr;
    QAction* viewTrackItem_ = nullptr;
    QAction* viewTrackWindowItem_ = nullptr;
    QAction* turnLeftItem_ = nullptr;
    QAction* turnRightItem_ = nullptr;
    QAction* makePreviewItem_ = nullptr;
    QAction* convertToOriginalRCTItem_ = nullptr;
    QAction* makeMirrorImageItem_ = nullptr;
    QAction* makeHighSpeedItem_ = nullptr;
    QAction* aboutItem_ = nullptr;
    QAction* importPreviewItem_ = nullptr;
    QAction* exportPreviewItem_ = nullptr;
    QAction* recentSeparator_ = nullptr;
    QList<QAction*> recentItems_;
    QAction* undoItem_ = nullptr;
    QAction* redoItem_ = nullptr;
};

} // namespace rw
