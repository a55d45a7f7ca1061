/*
 * Lists the offered track pieces that fit the typed words and turns mouse and key input into a
 * choice or a request for a piece. setOffers and each change of the filter text lead to rebuild,
 * which fills the tree anew and picks the current item. The tree itself holds the choice: code and
 * flags sit on each offered item as data, and chosen, choose, stepChoice and shownOffers work from
 * those items. Keys from both the box and the tree pass through eventFilter first.
 */
#include "app/piece_palette.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/piece_list_model.h"
#include "track/piece_joins.h"

namespace rw {

namespace {

// Offered items carry all three roles. Headings and refusals carry none, so reading OfferedRole
// from them gives an invalid variant, which toBool turns into false.
constexpr int CodeRole = Qt::UserRole;
constexpr int FlagsRole = Qt::UserRole + 1;
constexpr int OfferedRole = Qt::UserRole + 2;

QString offeredTitle(TrackElement element)
{
    return pieceTitle(element.code) + ((element.flags & InvertedBit) ? QStringLiteral(" (inverted)") : QString());
}

// Every word typed is somewhere in the piece's name or its one-word name.
bool matches(const QStringList& words, std::uint8_t code)
{
    const std::string_view identifier = pieceIdentifier(code);
    const QString haystack = pieceTitle(code) + QLatin1Char(' ')
                           + QString::fromLatin1(identifier.data(), qsizetype(identifier.size()));
    // With no words the loop has nothing to reject, so an empty box keeps every piece.
    for (const QString& word : words)
        if (!haystack.contains(word, Qt::CaseInsensitive))
            return false;
    return true;
}

} // namespace

PiecePalette::PiecePalette(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("PaletteFilter"));
    filter_->setPlaceholderText(QStringLiteral("Type to find a piece (Ctrl+F)"));
    filter_->setClearButtonEnabled(true);
    filter_->installEventFilter(this);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("PaletteList"));
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(false);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->installEventFilter(this);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("PaletteCount"));
    layout->addWidget(filter_);
    layout->addWidget(tree_, 1);
    layout->addWidget(count_);

    connect(filter_, &QLineEdit::textChanged, this, [this] { rebuild(); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item->data(0, OfferedRole).toBool())
            emit pieceActivated(TrackElement{std::uint8_t(item->data(0, CodeRole).toUInt()),
                                             std::uint8_t(item->data(0, FlagsRole).toUInt())});
    });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { emit choiceChanged(); });
}

void PiecePalette::setOffers(const PlaceOffers& offers)
{
    offers_ = offers;
    rebuild();
}

void PiecePalette::rebuild()
{
    // Read before clear(), which deletes the items the choice is held in.
    const std::optional<TrackElement> before = chosen();
    const QStringList words = filter_->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Clearing and filling may move the current item; blocked signals keep listeners from hearing
    // of a half-built list.
    const bool blocked = tree_->blockSignals(true);
    tree_->clear();
    static const char* const groupNames[] = {"Straight", "Turns", "Slopes", "Banks", "Special"};
    QTreeWidgetItem* groups[std::size(groupNames)] = {};
    int shown = 0;
    for (const TrackElement element : offers_.offered) {
        if (!matches(words, element.code))
            continue;
        // An order beyond the five names falls into the last group: order 7 becomes index 4,
        // "Special".
        const std::size_t order = std::min<std::size_t>(std::size_t(buildOrder(element.code)), std::size(groupNames) - 1);
        // A group is made at its first matching piece, so no heading stands empty, and headings
        // appear in the order the offers first reach them.
        if (!groups[order]) {
            groups[order] = new QTreeWidgetItem(tree_, {QString::fromLatin1(groupNames[order])});
            groups[order]->setFlags(Qt::ItemIsEnabled);
            QFont bold = groups[order]->font(0);
            bold.setBold(true);
            groups[order]->setFont(0, bold);
        }
        auto* item = new QTreeWidgetItem(groups[order], {offeredTitle(element)});
        item->setData(0, CodeRole, element.code);
        item->setData(0, FlagsRole, element.flags);
        item->setData(0, OfferedRole, true);
        item->setToolTip(0, QString::fromLatin1(pieceIdentifier(element.code).data(),
                                                qsizetype(pieceIdentifier(element.code).size())));
        ++shown;
    }
    // Only a name looked for and not offered: the whole list of refusals is
    // hundreds long, and beside what is offered it is in the way.
    if (!words.isEmpty() && shown == 0) {
        QTreeWidgetItem* notHere = nullptr;
        for (const PieceRefusal& refusal : offers_.refused) {
            if (!matches(words, refusal.code))
                continue;
            if (!notHere) {
                notHere = new QTreeWidgetItem(tree_, {QStringLiteral("Not here")});
                notHere->setFlags(Qt::ItemIsEnabled);
            }
            auto* item = new QTreeWidgetItem(notHere, {pieceTitle(refusal.code) + QStringLiteral(": ")
                                                       + QString::fromStdString(refusal.reason)});
            item->setFlags(Qt::NoItemFlags);
            item->setToolTip(0, item->text(0));
        }
    }
    // Items start collapsed, and with the root undecorated there is no arrow to open a group by.
    tree_->expandAll();
    count_->setText(offers_.offered.empty() ? QStringLiteral("Nothing may go here")
                    : words.isEmpty()       ? QStringLiteral("%1 pieces may go here").arg(offers_.offered.size())
                                            : QStringLiteral("%1 of %2 pieces may go here")
                                                  .arg(shown)
                                                  .arg(offers_.offered.size()));
    tree_->blockSignals(blocked);
    // The piece whose whole name is typed wins, then the one chosen before,
    // then the first whose name begins with it: "down 25" is the down 25,
    // not the down 25 to flat listed before it.
    const QString typed = words.join(QLatin1Char(' '));
    const QList<QTreeWidgetItem*> items = offeredItems();
    QTreeWidgetItem* pick = nullptr;
    for (QTreeWidgetItem* item : items)
        if (!pick && !typed.isEmpty() && item->text(0).compare(typed, Qt::CaseInsensitive) == 0)
            pick = item;
    // choose() makes the item current as it finds it, so the pick is just read back; it fails when
    // the filter or the new offers dropped the piece.
    if (!pick && before && choose(*before))
        pick = tree_->currentItem();
    for (QTreeWidgetItem* item : items)
        if (!pick && !typed.isEmpty() && item->text(0).startsWith(typed, Qt::CaseInsensitive))
            pick = item;
    if (!pick && !items.isEmpty())
        pick = items.front();
    // With nothing offered on show, pick is null and this leaves the tree without a current item.
    tree_->setCurrentItem(pick);
    // Sent even when the current item did not change, as the offers around it may have; a listener
    // can thus hear twice for one rebuild.
    emit choiceChanged();
}

// Walks groups and their children as they stand in the tree, so the result follows the order on
// screen and leaves out the refusals under "Not here".
QList<QTreeWidgetItem*> PiecePalette::offeredItems() const
{
    QList<QTreeWidgetItem*> items;
    for (int g = 0; g < tree_->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = tree_->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->data(0, OfferedRole).toBool())
                items << group->child(i);
    }
    return items;
}

std::vector<TrackElement> PiecePalette::shownOffers() const
{
    std::vector<TrackElement> shown;
    for (const QTreeWidgetItem* item : offeredItems())
        shown.push_back({std::uint8_t(item->data(0, CodeRole).toUInt()), std::uint8_t(item->data(0, FlagsRole).toUInt())});
    return shown;
}

QTreeWidgetItem* PiecePalette::chosenItem() const
{
    QTreeWidgetItem* item = tree_->currentItem();
    return item && item->data(0, OfferedRole).toBool() ? item : nullptr;
}

std::optional<TrackElement> PiecePalette::chosen() const
{
    const QTreeWidgetItem* item = chosenItem();
    if (!item)
        return std::nullopt;
    return TrackElement{std::uint8_t(item->data(0, CodeRole).toUInt()), std::uint8_t(item->data(0, FlagsRole).toUInt())};
}

bool PiecePalette::choose(TrackElement element)
{
    for (QTreeWidgetItem* item : offeredItems()) {
        // Flags must agree as well as the code, since the same piece inverted is a separate
        // choice.
        if (item->data(0, CodeRole).toUInt() == element.code && item->data(0, FlagsRole).toUInt() == element.flags) {
            tree_->setCurrentItem(item);
            return true;
        }
    }
    return false;
}

void PiecePalette::stepChoice(int steps)
{
    const QList<QTreeWidgetItem*> items = offeredItems();
    if (items.isEmpty())
        return;
    const qsizetype at = items.indexOf(chosenItem());
    // With nothing chosen the step goes to the first item whatever its size. Otherwise it stops at
    // the ends: from index 9 of 12, a step of 10 gives 19, clamped to 11.
    const qsizetype to = std::clamp<qsizetype>(at < 0 ? 0 : at + steps, 0, items.size() - 1);
    tree_->setCurrentItem(items[to]);
    tree_->scrollToItem(items[to]);
}

bool PiecePalette::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == filter_ && event->type() == QEvent::ShortcutOverride) {
        // The box would take the undo keys for its own few letters; they
        // belong to the track, which is what the player is building.
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        // matches() knows the platform's own undo and redo keys; the two fixed combinations work
        // beside them wherever the platform lacks one.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || pressed == QKeySequence(Qt::CTRL | Qt::Key_Y) || pressed == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)) {
            // Ignoring the event while returning true keeps the box from claiming the key, so Qt
            // goes on to try it as a shortcut.
            event->ignore();
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Combinations with Ctrl or Alt go on unhandled; Shift alone does not exempt a key.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return QWidget::eventFilter(watched, event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && (watched == filter_ || watched == tree_)) {
        if (const std::optional<TrackElement> element = chosen())
            emit pieceActivated(*element);
        return true;
    }
    if (watched == filter_) {
        // The box keeps the text keys; the arrows choose among what it leaves.
        switch (key->key()) {
        case Qt::Key_Up: stepChoice(-1); return true;
        case Qt::Key_Down: stepChoice(1); return true;
        case Qt::Key_PageUp: stepChoice(-10); return true;
        case Qt::Key_PageDown: stepChoice(10); return true;
        case Qt::Key_Escape:
            // The first Escape empties the box, which rebuilds the list; with the box already
            // empty the key passes on.
            if (!filter_->text().isEmpty()) {
                filter_->clear();
                return true;
            }
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace rw
