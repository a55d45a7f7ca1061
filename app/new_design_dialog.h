#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QSpinBox;

namespace rw {

// What a design from nothing starts with: the ride type, as the entry of the
// list it was offered in, and how many pieces long its station is.
struct NewDesignChoice {
    int rideType = 0;
    int stationLength = 4;
};

// The ride type picked from the list or typed (a part of its name offers
// the names that hold it) and the station's length; the vehicle and mode are then chosen in
// the main window's lists, as on any design.
class NewDesignDialog : public QDialog {
    Q_OBJECT

public:
    NewDesignDialog(const QStringList& rideTypes, const NewDesignChoice& preset, QWidget* parent = nullptr);

    NewDesignChoice choice() const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The entry whose name is typed, in any letter case; -1 for none.
    int typedRideType() const;

    QComboBox* rideType_;
    QSpinBox* stationLength_;
};

} // namespace rw
