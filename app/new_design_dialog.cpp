#include "app/new_design_dialog.h"

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace rw {

NewDesignDialog::NewDesignDialog(const QStringList& rideTypes, const NewDesignChoice& preset, QWidget* parent)
    : QDialog(parent), rideType_(new QComboBox(this)), stationLength_(new QSpinBox(this))
{
    setObjectName(QStringLiteral("NewDesignDialog"));
    setWindowTitle(QStringLiteral("New Design"));
    rideType_->setObjectName(QStringLiteral("NewRideType"));
    rideType_->addItems(rideTypes);
    rideType_->setCurrentIndex(std::clamp(preset.rideType, 0, int(rideTypes.size()) - 1));
    stationLength_->setObjectName(QStringLiteral("NewStationLength"));
    // The game's longest station is a few dozen tiles; the design's own
    // room is the core's to check.
    stationLength_->setRange(1, 64);
    stationLength_->setValue(preset.stationLength);
    stationLength_->setSuffix(QStringLiteral(" pieces"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Ride type"), rideType_);
    form->addRow(QStringLiteral("&Station length"), stationLength_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setFixedSize(sizeHint());
}

NewDesignChoice NewDesignDialog::choice() const { return {rideType_->currentIndex(), stationLength_->value()}; }

} // namespace rw
