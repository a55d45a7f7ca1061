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

// The ride type picked from the list (typing a name's first letters finds
// it) and the station's length; the vehicle and mode are then chosen in
// the main window's lists, as on any design.
class NewDesignDialog : public QDialog {
    Q_OBJECT

public:
    NewDesignDialog(const QStringList& rideTypes, const NewDesignChoice& preset, QWidget* parent = nullptr);

    NewDesignChoice choice() const;

private:
    QComboBox* rideType_;
    QSpinBox* stationLength_;
};

} // namespace rw
