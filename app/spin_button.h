#pragma once

#include <QWidget>

class QToolButton;

namespace rw {

// Two small arrow buttons stacked on each other. An arrow fires when the
// mouse button is released over it; while held it also fires after 400 ms
// and then every 100 ms.
class SpinButton : public QWidget {
    Q_OBJECT

public:
    explicit SpinButton(QWidget* parent = nullptr);

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void upClick();
    void downClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace rw
