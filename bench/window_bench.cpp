// How long a player waits for the window, on Qt's offscreen platform with a
// real design: the whole program from its start to its first paint, then
// each command with the repaint it causes. The window is shown and exposed
// before any command is timed, so every command paints as it does on screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QDir>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/about_box.h"
#include "app/dialogs.h"
#include "app/main_form.h"

namespace {

const QString RealDesign = QStringLiteral(RIDEWRIGHT_TEST_DATA "/wooden-simple.TD4");
const char* const FirstPaintChild = "--first-paint-child";
const char* const MinimalWindowChild = "--minimal-window-child";

// Opens the design asked for and saves into a scratch folder; every other
// box is answered at once and counted, so that no command waits on a modal
// box nobody can close and the figures say when one was shown.
class BenchDialogs : public rw::Dialogs {
public:
    QString openPath = RealDesign;
    QString savePath;
    int boxes = 0;
    QString openFileName(QWidget*, const QString&, const QString&) override { return openPath; }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return savePath; }
    bool askYesNo(QWidget*, const QString&) override
    {
        ++boxes;
        return true;
    }
    void information(QWidget*, const QString&) override { ++boxes; }
    void message(QWidget*, const QString&) override { ++boxes; }
    void error(QWidget*, const QString&) override { ++boxes; }
    std::optional<rw::PreviewImportOptions> previewImportOptions(QWidget*, const rw::PreviewImportOptions& preset) override
    {
        ++boxes;
        return preset;
    }
    std::optional<rw::NewDesignChoice> newDesignChoice(QWidget*, const QStringList&, const rw::NewDesignChoice&) override
    {
        ++boxes;
        return std::nullopt;
    }
    void showModal(QDialog*) override { ++boxes; }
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
    rw::MainForm form(dialogs);
    form.makeAboutBoxWith([] { return new rw::AboutBox; });
    QuitOnFirstPaint quit;
    form.installEventFilter(&quit);
    form.show();
    return app.exec();
}

// The yardstick: the least a Qt window program with a menu, a label and a
// status line does before its first paint.
int minimalWindowChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Open..."));
    window.setCentralWidget(new QLabel(QStringLiteral("Ride Type")));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    QuitOnFirstPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return app.exec();
}

// Starts this program as the given child and waits until it has painted;
// the wall time in milliseconds, or a negative number when it failed.
double childMilliseconds(const char* role)
{
    QProcess child;
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(role)});
    if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

// The program's start against the yardstick's, in alternating rounds so
// that both meet the same load; the ratio is the figure to read.
void StartToFirstPaintAgainstMinimalWindow(benchmark::State& state)
{
    double ours = 0, minimal = 0;
    for (auto _ : state) {
        const double a = childMilliseconds(FirstPaintChild);
        const double b = childMilliseconds(MinimalWindowChild);
        if (a < 0 || b < 0) {
            state.SkipWithError("a child did not reach its first paint");
            break;
        }
        ours += a;
        minimal += b;
    }
    const double rounds = double(state.iterations());
    state.counters["ridewright_ms"] = ours / rounds;
    state.counters["minimal_ms"] = minimal / rounds;
    state.counters["ratio"] = minimal > 0 ? ours / minimal : 0;
}
BENCHMARK(StartToFirstPaintAgainstMinimalWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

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
    state.counters["boxes"] = double(w.dialogs.boxes);
}
// Wall time: a wait for the disk in the open path counts.
BENCHMARK(OpenRealDesign)->Unit(benchmark::kMillisecond)->UseRealTime();

// The real design with a checksum no edition wrote, as a design edited by
// hand has: opening it tells the player so in a box, which is answered.
void OpenDesignWithNotice(benchmark::State& state)
{
    QTemporaryDir folder;
    std::ifstream in(RealDesign.toStdString(), std::ios::binary);
    std::vector<char> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    file.back() ^= 0x5a;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("edited.TD4"));
    std::ofstream(path.toStdString(), std::ios::binary).write(file.data(), std::streamsize(file.size()));
    ShownWindow w(state);
    w.dialogs.openPath = path;
    w.dialogs.boxes = 0;
    for (auto _ : state)
        w.form.openItemClick();
    state.counters["boxes_per_open"] = double(w.dialogs.boxes) / double(state.iterations());
    if (w.dialogs.boxes == 0)
        state.SkipWithError("opening the edited design showed no notice");
}
BENCHMARK(OpenDesignWithNotice)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the editing view to the track as the game shows it, painted.
void ShowTrackView(benchmark::State& state)
{
    ShownWindow w(state);
    for (auto _ : state) {
        state.PauseTiming();
        w.form.editBtnClick();
        w.form.repaint();
        state.ResumeTiming();
        w.form.trackViewClick();
        w.form.repaint();
    }
}
BENCHMARK(ShowTrackView)->Unit(benchmark::kMillisecond)->UseRealTime();

// The track view turned a quarter at a time, each turn painted.
void TurnTrackView(benchmark::State& state)
{
    ShownWindow w(state);
    w.form.trackViewClick();
    w.form.repaint();
    for (auto _ : state) {
        w.form.turnTrackRight();
        w.form.repaint();
    }
}
BENCHMARK(TurnTrackView)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    if (argc == 2 && std::strcmp(argv[1], MinimalWindowChild) == 0)
        return minimalWindowChild(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ridewright"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
