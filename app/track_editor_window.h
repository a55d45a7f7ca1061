#pragma once

#include <cstddef>
#include <optional>

#include <QList>
#include <QMainWindow>
#include <QRgb>

#include "design/design_view.h"

class QAction;
class QLabel;
class QTableView;

namespace rw {

class MainForm;
class PieceListModel;
class PiecePalette;
struct TrackWalk;

// The track built and changed piece by piece, in a window of its own beside
// the main one: the pieces listed, what may go at the place selected, the
// circuit's state, the plan and the track as the game shows it, the
// selected piece marked on both. Every command goes to the main window's
// document and is played there, so undo, redo, save and the main window's
// own commands are one history; the editor shows whatever the document
// holds after each reply.
//
// The place selected is the row of the list: before that piece, or after
// the last one (the list's last row). Enter builds the chosen piece there
// and moves on past it; Insert puts it there and keeps it selected. C, I
// and S mark the piece selected, or at the end the last piece built.
class TrackEditorWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit TrackEditorWindow(MainForm& form);

    // The row selected: a piece's index, or the piece count for the place
    // after the last piece.
    std::size_t place() const { return place_; }
    void setPlace(std::size_t place);
    // Brings everything shown up to date with the document.
    void refresh();

public slots:
    void buildChosen();
    void insertChosen();
    void deleteSelected();
    void deleteBefore();
    void toggleChainLift();
    void toggleInverted();
    void nextColourScheme();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createMenus();
    void showPictures(const TrackWalk& walk);
    void showOffers();
    void showState();
    void updateActions();
    // Runs an editing command on the document; afterPlace is where the
    // selection goes when it is done.
    template <typename Command>
    void edit(Command&& command, std::size_t afterPlace);
    void turn(int clockwiseQuarters);
    void leaveFilter();
    // The piece the marks (chain lift, inverted, scheme) go on: the one
    // selected, or at the end of the track the last one.
    std::optional<std::size_t> markedPiece() const;

    MainForm& form_;
    std::size_t place_ = 0;
    std::optional<std::size_t> pendingPlace_;
    int view_ = 0;
    QList<QRgb> palette_;

    PieceListModel* model_ = nullptr;
    QTableView* list_ = nullptr;
    PiecePalette* pieces_ = nullptr;
    QLabel* plan_ = nullptr;
    QLabel* track_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* statisticsNote_ = nullptr;
    QLabel* status_ = nullptr;

    QAction* buildItem_ = nullptr;
    QAction* insertItem_ = nullptr;
    QAction* deleteItem_ = nullptr;
    QAction* deleteBeforeItem_ = nullptr;
    QAction* chainItem_ = nullptr;
    QAction* invertedItem_ = nullptr;
    QAction* schemeItem_ = nullptr;
    QAction* undoItem_ = nullptr;
    QAction* redoItem_ = nullptr;
    QAction* saveItem_ = nullptr;
};

} // namespace rw
