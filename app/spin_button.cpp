/*
 * Builds two auto-repeating arrow buttons and passes their clicks on as the widget's own signals;
 * no layout is used, so resizeEvent places both by hand.
 */
#include "app/spin_button.h"

#include <QToolButton>

#include "app/icons.h"

namespace rw {

namespace {

QToolButton* makeArrow(QWidget* parent, const QIcon& icon, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(icon);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(400);
    button->setAutoRepeatInterval(100);
    // Pressing an arrow leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

SpinButton::SpinButton(QWidget* parent)
    : QWidget(parent)
    , up_(makeArrow(this, icons::arrowUp(), "SpeedSpinUp"))
    , down_(makeArrow(this, icons::arrowDown(), "SpeedSpinDown"))
{
    connect(up_, &QToolButton::clicked, this, &SpinButton::upClick);
    connect(down_, &QToolButton::clicked, this, &SpinButton::downClick);
}

void SpinButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // Takes what the halving leaves: a height of 21 gives 10 above and 11 below, with no gap.
    down_->setGeometry(0, half, width(), height() - half);
    const QSize iconSize(width() - 4, half - 2);
    up_->setIconSize(iconSize);
    down_->setIconSize(iconSize);
}

} // namespace rw
