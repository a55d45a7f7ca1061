#include "app/main_form.h"

namespace rw {

MainForm::MainForm(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Ridewright"));
    resize(347, 258);
}

} // namespace rw
