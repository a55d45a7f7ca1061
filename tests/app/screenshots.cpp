// Opens a design in the real window and saves a picture of each view, for the
// README. Run through scripts/screenshots.

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "app/about_box.h"
#include "app/dialogs.h"
#include "app/main_form.h"

namespace {

// Answers the open dialog with the design to show; nothing else is asked.
class FixedAnswers : public rw::QtDialogs {
public:
    explicit FixedAnswers(QString design) : design_(std::move(design)) {}
    QString openFileName(QWidget*, const QString&, const QString&) override { return design_; }

private:
    QString design_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ridewright"));
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        qCritical("usage: ridewright-screenshots DESIGN.TD4 OUTPUT-FOLDER");
        return 2;
    }
    FixedAnswers dialogs(QFileInfo(args[1]).absoluteFilePath());
    rw::MainForm form(dialogs);
    form.show();
    form.openItemClick();

    const QDir out(args[2]);
    bool ok = form.grab().save(out.filePath(QStringLiteral("editing.png")));
    form.statisticsBtnClick();
    ok = form.grab().save(out.filePath(QStringLiteral("statistics.png"))) && ok;
    form.trackViewClick();
    // The circuit's field in the status bar takes its width once laid out.
    QApplication::processEvents();
    ok = form.grab().save(out.filePath(QStringLiteral("track.png"))) && ok;
    rw::AboutBox about;
    about.show();
    ok = about.grab().save(out.filePath(QStringLiteral("about.png"))) && ok;
    return ok ? 0 : 1;
}
