#pragma once

#include <vector>

#include <QAbstractTableModel>

#include "design/design_view.h"
#include "track/track_walk.h"

namespace rw {

// The track piece by piece as the editor lists it: position (from 1), the
// piece's name, the height it starts at in land steps from the start, and
// its marks (chain lift, inverted, colour scheme). One row more than there
// are pieces stands for the place after the last piece, where building
// forward goes on.
class PieceListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Position, Name, Height, Marks, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // The track shown from now on, with the walk that lays it out.
    void setTrack(std::vector<TrackElement> track, const TrackWalk& walk);
    std::size_t pieceCount() const { return track_.size(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<TrackElement> track_;
    std::vector<int> heights_;  // each piece's start, in the walk's units
    std::vector<bool> laid_;    // whether the walk reached the piece
};

// The piece's name in words, or its code for one without a name.
QString pieceTitle(std::uint8_t code);

// "chain, inverted, scheme 2"; empty for a piece without marks.
QString pieceMarks(TrackElement element);

} // namespace rw
