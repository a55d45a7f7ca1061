// How long a player waits for the window, on Qt's offscreen platform with a
// real design: the whole program from its start to its first paint, then
// each command with the repaint it causes. The window is shown and exposed
// before any command is timed, so every command paints as it does on screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>

#include "app/about_box.h"
#include "app/dialogs.h"
#include "app/main_form.h"

namespace {

const QString RealDesign = QStringLiteral(RIDEWRIGHT_TEST_DATA "/wooden-simple.TD4");
const char* const FirstPaintChild = "--first-paint-child";

// Opens the real design and saves into a scratch folder; asks nothing else.
class BenchDialogs : public rw::QtDialogs {
public:
    QString savePath;
    QString openFileName(QWidget*, const QString&, const QString&) override { return RealDesign; }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return savePath; }
    bool askYesNo(QWidget*, const QString&) override { return true; }
};

// Ends the child process at the window's first paint.
class QuitOnFirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
};

// The child: the program's own start-up, as its main() does it, up to the
// first paint of the window.
int firstPaintChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ridewright"));
    rw::QtDialogs dialogs;
    auto* about = new rw::AboutBox;
    rw::MainForm form(dialogs, about);
    about->setParent(&form, about->windowFlags());
    QuitOnFirstPaint quit;
    form.installEventFilter(&quit);
    form.show();
    return app.exec();
}

// Whole process: exec, dynamic loading, Qt's start-up, the window's
// construction and its first paint, measured from outside.
void ProcessStartToFirstPaint(benchmark::State& state)
{
    const QString self = QCoreApplication::applicationFilePath();
    for (auto _ : state) {
        QProcess child;
        child.start(self, {QString::fromLatin1(FirstPaintChild)});
        if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            state.SkipWithError("the child did not reach its first paint");
            break;
        }
    }
}
BENCHMARK(ProcessStartToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// In process: constructing the window and waiting until it is exposed and painted.
void WindowToFirstPaint(benchmark::State& state)
{
    BenchDialogs dialogs;
    for (auto _ : state) {
        rw::MainForm form(dialogs);
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) {
            state.SkipWithError("the window was never exposed");
            break;
        }
        form.repaint();
    }
}
BENCHMARK(WindowToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// A shown, exposed window with the real design open.
struct ShownWindow {
    BenchDialogs dialogs;
    rw::MainForm form{dialogs};

    explicit ShownWindow(benchmark::State& state)
    {
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            state.SkipWithError("the window was never exposed");
        form.openItemClick();
    }
};

void OpenRealDesign(benchmark::State& state)
{
    ShownWindow w(state);
    for (auto _ : state)
        w.form.openItemClick();
}
BENCHMARK(OpenRealDesign)->Unit(benchmark::kMillisecond);

void ChangeRideType(benchmark::State& state)
{
    ShownWindow w(state);
    const int items = w.form.findChild<QComboBox*>(QStringLiteral("RideTypeComboBox"))->count();
    int i = 0;
    for (auto _ : state)
        w.form.rideTypeComboBoxChange(i++ % items);
}
BENCHMARK(ChangeRideType)->Unit(benchmark::kMillisecond);

void Mirror(benchmark::State& state)
{
    ShownWindow w(state);
    for (auto _ : state)
        w.form.mirrorButtonClick();
}
BENCHMARK(Mirror)->Unit(benchmark::kMillisecond);

void MirrorInPreviewView(benchmark::State& state)
{
    ShownWindow w(state);
    w.form.tp4BtnClick();
    for (auto _ : state)
        w.form.mirrorButtonClick();
}
BENCHMARK(MirrorInPreviewView)->Unit(benchmark::kMillisecond);

void Save(benchmark::State& state)
{
    QTemporaryDir folder;
    ShownWindow w(state);
    w.dialogs.savePath = QDir(folder.path()).filePath(QStringLiteral("saved.TD4"));
    for (auto _ : state)
        w.form.saveItemClick();
}
BENCHMARK(Save)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && std::strcmp(argv[1], FirstPaintChild) == 0)
        return firstPaintChild(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ridewright"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
