#pragma once

#include <QComboBox>
#include <QString>

namespace rw {

// A drop-down list whose closed box keeps a trailing mark in view: the
// design's own entry ends in "(this design's)", and a long name would push
// the mark out of the box, where it matters most. The name is shortened
// instead; the open list shows every entry whole.
class ChoiceComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    // The text to show in width pixels: the whole text when it fits, else
    // the name shortened in front of the mark.
    static QString fitted(const QString& text, const QString& mark, const QFontMetrics& metrics, int width);

    // Opens the list with rows of one height, as the game's lists have
    // them. Set here, at the first opening, rather than when the box is
    // made: setting rows builds the list's whole pop-up, which the window
    // need not pay for before it first shows.
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool rowsSet_ = false;
};

} // namespace rw
