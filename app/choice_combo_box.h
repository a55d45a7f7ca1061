#pragma once

#include <QComboBox>
#include <QString>

namespace rw {

// A drop-down list whose closed box shows as much of the chosen entry as it
// has room for, from its start: the name the rules give stays whole as long
// as it can, and a trailing mark such as "(this design's)" gives way first.
// What the closed box cannot show is in its tooltip; the open list shows
// every entry whole.
class ChoiceComboBox : public QComboBox {
public:
    explicit ChoiceComboBox(QWidget* parent = nullptr);

    // What the closed box shows of the chosen entry: all of it when it
    // fits, else its start, cut at the end.
    QString shownText() const;

    // Opens the list with rows of one height, as the game's lists have
    // them. Set here, at the first opening, rather than when the box is
    // made: setting rows builds the list's whole pop-up, which the window
    // need not pay for before it first shows.
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The tooltip holds the whole entry while the box shows only part of it.
    void updateToolTip();

    bool rowsSet_ = false;
};

} // namespace rw
