#include <QApplication>

#include "app/main_form.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ridewright"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ridewright"));

    rw::MainForm form;
    form.show();
    return app.exec();
}
