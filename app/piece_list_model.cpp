/*
 * Serves a walked track as table rows for a view, one row per piece plus a closing row for the
 * place after the last. setTrack takes the pieces and the walk together and fills three vectors of
 * equal length, which data then reads by row number. The two free functions turn a piece's code
 * and flags into the words shown.
 */
#include "app/piece_list_model.h"

#include <QStringList>

#include "track/piece_joins.h"
#include "track/track_geometry.h"

namespace rw {

QString pieceMarks(TrackElement element)
{
    QStringList marks;
    if (element.flags & ChainLiftBit)
        marks << QStringLiteral("chain");
    if (element.flags & InvertedBit)
        marks << QStringLiteral("inverted");
    // Scheme 0 adds no mark; flags holding chain lift and scheme 2 give "chain, scheme 2".
    if (const int scheme = (element.flags & ColourSchemeBits) >> ColourSchemeShift)
        marks << QStringLiteral("scheme %1").arg(scheme);
    return marks.join(QStringLiteral(", "));
}

QString pieceTitle(std::uint8_t code)
{
    const std::string_view name = pieceName(code);
    if (name.empty())
        return QStringLiteral("code %1").arg(code);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

void PieceListModel::setTrack(std::vector<TrackElement> track, const TrackWalk& walk)
{
    beginResetModel();
    track_ = std::move(track);
    // Both start out as not reached, so a piece the walk leaves out keeps laid_ false and its 0 is
    // not shown as a height.
    heights_.assign(track_.size(), 0);
    laid_.assign(track_.size(), false);
    for (const WalkedPiece& piece : walk.pieces) {
        // The index must fit the track, and a piece without tiles has no first tile to read the
        // height from.
        if (piece.element >= track_.size() || piece.tileCount == 0)
            continue;
        heights_[piece.element] = walk.tilesOf(piece)[0].z;
        laid_[piece.element] = true;
    }
    endResetModel();
}

int PieceListModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent counts none; an empty track still has
    // one row.
    return parent.isValid() ? 0 : int(track_.size()) + 1;
}

int PieceListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant PieceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const std::size_t row = std::size_t(index.row());
    if (row >= track_.size()) {
        if (index.column() == Name)
            return track_.empty() ? QStringLiteral("(the first piece goes here)")
                                  : QStringLiteral("(the next piece goes here)");
        return {};
    }
    const TrackElement element = track_[row];
    switch (index.column()) {
    case Position: return int(row) + 1;
    case Name: return pieceTitle(element.code);
    case Height:
        // A piece the walk did not reach has no place to give a height of.
        return laid_[row] ? QString::fromStdString(landStepsText(heights_[row])) : QString();
    case Marks: return pieceMarks(element);
    default: return {};
    }
}

QVariant PieceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Position: return QStringLiteral("#");
    case Name: return QStringLiteral("Piece");
    case Height: return QStringLiteral("Height");
    case Marks: return QStringLiteral("Marks");
    default: return {};
    }
}

} // namespace rw
