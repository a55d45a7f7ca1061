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

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace rw
