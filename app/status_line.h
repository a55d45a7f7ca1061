#pragma once

#include <QLabel>
#include <QStatusBar>
#include <QString>

namespace rw {

// The window's status line: the commands' and the hints' messages at the
// left and, at the right, a field of the view's own (the circuit beside the
// plan and the track). The message wins the space: the field gives way to
// it, shortened and at last gone, and a message longer than the whole line
// is cut at its end. Text cut short is whole in the tooltip.
class StatusLine : public QStatusBar {
public:
    explicit StatusLine(QWidget* parent = nullptr);

    // The field at the right, shown and hidden by its owner. Its text() is
    // the whole text, whatever the line has room for.
    QLabel* field() const;
    void setFieldText(const QString& text);
    // What the field's tooltip says of it; the whole text goes before it
    // while the field is cut.
    void setFieldHint(const QString& hint);

    // What the line shows of its message and of its field.
    QString shownMessage() const;
    QString shownFieldText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Field;

    // Gives the message its room, then the field what is left.
    void share();
    QRect messageRect() const;

    Field* field_;
    QString fieldHint_;
};

} // namespace rw
