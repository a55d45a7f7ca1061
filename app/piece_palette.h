#pragma once

#include <optional>

#include <QWidget>

#include "session/track_editing.h"

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace rw {

// The pieces that may go at a place, grouped as the game's construction
// orders them (straight track, turns, slopes, banks, special pieces), with
// a box that keeps only the pieces whose names hold what is typed. When no
// piece offered holds it, those that may not go there are listed greyed
// under "Not here" with the reason: the player looking for a loop learns
// why there is none.
//
// One list rather than the game's curve, slope and bank buttons: a piece is
// a word or two typed and Enter, or a few arrow presses, where the buttons
// take a click for each of the piece's three properties and a special piece
// a list of its own anyway.
class PiecePalette : public QWidget {
    Q_OBJECT

public:
    explicit PiecePalette(QWidget* parent = nullptr);

    // What the palette offers from now on. The piece chosen stays chosen
    // while it is offered; otherwise the first piece shown is.
    void setOffers(const PlaceOffers& offers);
    // The offered piece chosen, with the flags it needs; nothing when none
    // is shown.
    std::optional<TrackElement> chosen() const;
    // Moves the choice steps pieces on (back for negative steps) among those
    // shown, stopping at the ends.
    void stepChoice(int steps);
    // Chooses the shown offered piece of that code and flags, when there is one.
    bool choose(TrackElement element);
    // The offered pieces shown, in the order shown.
    std::vector<TrackElement> shownOffers() const;
    QLineEdit* filterBox() const { return filter_; }
    QTreeWidget* list() const { return tree_; }

signals:
    // The player asked for the piece: a double-click, or Enter in the list.
    void pieceActivated(TrackElement element);
    void choiceChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    QTreeWidgetItem* chosenItem() const;
    // The offered items in the order shown.
    QList<QTreeWidgetItem*> offeredItems() const;

    PlaceOffers offers_;
    std::optional<TrackElement> wanted_;
    QLineEdit* filter_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QLabel* count_ = nullptr;
};

} // namespace rw
