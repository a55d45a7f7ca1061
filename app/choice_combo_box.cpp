#include "app/choice_combo_box.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include "session/opening_rules.h"

namespace rw {

QString ChoiceComboBox::fitted(const QString& text, const QString& mark, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width || !text.endsWith(mark))
        return text;
    const QString name = text.left(text.size() - mark.size());
    return metrics.elidedText(name, Qt::ElideRight, width - metrics.horizontalAdvance(mark)) + mark;
}

void ChoiceComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // A few pixels of the field go to the label's own margins.
    constexpr int Margins = 6;
    option.currentText = fitted(option.currentText, QString::fromUtf8(OwnEntryMark.data(), int(OwnEntryMark.size())),
                                fontMetrics(), field.width() - Margins);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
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
    if (!rowsSet_) {
        setItemDelegate(new FixedHeightItems(16, this));
        rowsSet_ = true;
    }
    QComboBox::showPopup();
}

} // namespace rw
