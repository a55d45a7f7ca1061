#include "app/new_design_dialog.h"

#include <algorithm>

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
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
    // Typed into: the first letters complete the name, as a list of some
    // forty ride types is faster typed than scrolled. Only a listed name
    // is taken.
    rideType_->setEditable(true);
    rideType_->setInsertPolicy(QComboBox::NoInsert);
    rideType_->addItems(rideTypes);
    rideType_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    rideType_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    rideType_->completer()->setFilterMode(Qt::MatchContains);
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

int NewDesignDialog::typedRideType() const
{
    return rideType_->findText(rideType_->currentText().trimmed(), Qt::MatchFixedString);
}

void NewDesignDialog::accept()
{
    // A name the list lacks is no ride type: the box keeps it for mending.
    if (typedRideType() < 0) {
        rideType_->setFocus();
        rideType_->lineEdit()->selectAll();
        return;
    }
    QDialog::accept();
}

void NewDesignDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // What is typed replaces the ride type offered, as in any list's box.
    rideType_->setFocus();
    rideType_->lineEdit()->selectAll();
}

NewDesignChoice NewDesignDialog::choice() const { return {typedRideType(), stationLength_->value()}; }

} // namespace rw
