/*
 * Draws the closed box with its text cut to the room the current style leaves, and sets the
 * tooltip from the same result so that the two agree. The text is measured again on painting,
 * while the tooltip is refreshed after a change of text, size, font or style.
 */
#include "app/choice_combo_box.h"

#include <QEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace rw {

namespace {

// A few pixels of the field go to the label's own margins.
constexpr int LabelMargins = 6;

} // namespace

ChoiceComboBox::ChoiceComboBox(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentTextChanged, this, [this] { updateToolTip(); });
}

QString ChoiceComboBox::shownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The field depends on the style, so the option has to be filled in first. A field 106 pixels
    // wide leaves 100 for the text.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    return fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width() - LabelMargins);
}

void ChoiceComboBox::updateToolTip()
{
    const QString whole = currentText();
    setToolTip(shownText() == whole ? QString() : whole);
}

void ChoiceComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // Replaced in the option alone; the entry itself keeps its whole text.
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void ChoiceComboBox::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    updateToolTip();
}

void ChoiceComboBox::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateToolTip();
}

namespace {

class FixedHeightItems : public QStyledItemDelegate {
public:
    FixedHeightItems(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

} // namespace

void ChoiceComboBox::showPopup()
{
    // The flag stops later openings from creating another delegate, which would stay alive until
    // the box is deleted.
    if (!rowsSet_) {
        setItemDelegate(new FixedHeightItems(16, this));
        rowsSet_ = true;
    }
    QComboBox::showPopup();
}

} // namespace rw
