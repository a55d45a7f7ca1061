#include "app/status_line.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QPainter>
#include <QStyleOption>

namespace rw {

namespace {

// Pixels before the message and after the field (or the message, when the
// field has given way), as Qt's own status bar leaves them; and between the
// two.
constexpr int LeftMargin = 6;
constexpr int RightMargin = 2;
constexpr int Gap = 12;
// A field narrower than this many letters would say nothing: it goes.
constexpr int FewestLetters = 6;

} // namespace

// Paints as much of its text as its width holds, cut at the end; QLabel
// would clip it mid-letter.
class StatusLine::Field : public QLabel {
public:
    using QLabel::QLabel;

    QString shown() const { return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(contentsRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, shown());
    }
};

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent), field_(new Field(this))
{
    // The field is laid out here, not by the status bar's own layout, which
    // would give it its whole width whatever the message needs.
    field_->hide();
    field_->installEventFilter(this);
    connect(this, &QStatusBar::messageChanged, this, [this] {
        share();
        update();
    });
}

QLabel* StatusLine::field() const { return field_; }

void StatusLine::setFieldText(const QString& text)
{
    field_->setText(text);
    share();
}

void StatusLine::setFieldHint(const QString& hint)
{
    fieldHint_ = hint;
    share();
}

QString StatusLine::shownMessage() const
{
    return fontMetrics().elidedText(currentMessage(), Qt::ElideRight, messageRect().width());
}

QString StatusLine::shownFieldText() const { return field_->isHidden() || field_->width() == 0 ? QString() : field_->shown(); }

QRect StatusLine::messageRect() const
{
    const int right = field_->isHidden() || field_->width() == 0 ? width() - RightMargin : field_->x() - Gap;
    return QRect(LeftMargin, 0, std::max(0, right - LeftMargin), height());
}

namespace {

// Whole pixels that hold all of text: letters fall on fractions of a pixel,
// and a width rounded down has the text cut at its last letter.
int wholeWidth(const QFontMetricsF& metrics, const QString& text)
{
    return text.isEmpty() ? 0 : int(std::ceil(metrics.horizontalAdvance(text))) + 1;
}

} // namespace

void StatusLine::share()
{
    const QFontMetricsF metrics(font());
    const QString message = currentMessage();
    const int room = width() - LeftMargin - RightMargin;
    const int wanted = message.isEmpty() ? 0 : wholeWidth(metrics, message) + Gap;
    const int whole = wholeWidth(metrics, field_->text());
    int given = std::clamp(room - wanted, 0, whole);
    if (given < std::min(whole, FewestLetters * int(metrics.averageCharWidth())))
        given = 0;
    field_->setGeometry(width() - RightMargin - given, 0, given, height());
    field_->update();

    const bool fieldCut = given < whole && !field_->text().isEmpty();
    field_->setToolTip(fieldCut ? field_->text() + (fieldHint_.isEmpty() ? QString() : QLatin1Char('\n') + fieldHint_)
                                : fieldHint_);
    setToolTip(shownMessage() == message ? QString() : message);
}

void StatusLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(messageRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, shownMessage());
}

void StatusLine::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    share();
}

void StatusLine::changeEvent(QEvent* event)
{
    QStatusBar::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        share();
}

bool StatusLine::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        share();
        update();
    }
    return QStatusBar::eventFilter(watched, event);
}

} // namespace rw
