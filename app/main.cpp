#include <QApplication>

#include "app/about_box.h"
#include "app/dialogs.h"
#include "app/main_form.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The title of the program's own message boxes. (No display name: Qt
    // would append it to every window caption.)
    QApplication::setApplicationName(QStringLiteral("Ridewright"));

    rw::QtDialogs dialogs;
    rw::AboutBox aboutBox;
    rw::MainForm form(dialogs, &aboutBox);
    aboutBox.setParent(&form, aboutBox.windowFlags());
    form.show();
    return app.exec();
}
