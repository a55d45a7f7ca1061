// How long the window's commands take on a real design, on Qt's offscreen
// platform: start to first paint, open, a list change, mirror and save.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>

#include "app/dialogs.h"
#include "app/main_form.h"

namespace {

const QString RealDesign = QStringLiteral(RIDEWRIGHT_TEST_DATA "/wooden-simple.TD4");

// Opens the real design and saves into a scratch folder; asks nothing else.
class BenchDialogs : public rw::QtDialogs {
public:
    QString savePath;
    QString openFileName(QWidget*, const QString&) override { return RealDesign; }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return savePath; }
    bool askYesNo(QWidget*, const QString&) override { return true; }
};

void StartToFirstPaint(benchmark::State& state)
{
    BenchDialogs dialogs;
    for (auto _ : state) {
        rw::MainForm form(dialogs);
        form.show();
        form.repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(StartToFirstPaint)->Unit(benchmark::kMillisecond);

void OpenRealDesign(benchmark::State& state)
{
    BenchDialogs dialogs;
    rw::MainForm form(dialogs);
    form.show();
    for (auto _ : state)
        form.openItemClick();
}
BENCHMARK(OpenRealDesign)->Unit(benchmark::kMillisecond);

void ChangeRideType(benchmark::State& state)
{
    BenchDialogs dialogs;
    rw::MainForm form(dialogs);
    form.show();
    form.openItemClick();
    const int items = form.findChild<QComboBox*>(QStringLiteral("RideTypeComboBox"))->count();
    int i = 0;
    for (auto _ : state)
        form.rideTypeComboBoxChange(i++ % items);
}
BENCHMARK(ChangeRideType)->Unit(benchmark::kMillisecond);

void Mirror(benchmark::State& state)
{
    BenchDialogs dialogs;
    rw::MainForm form(dialogs);
    form.show();
    form.openItemClick();
    for (auto _ : state)
        form.mirrorButtonClick();
}
BENCHMARK(Mirror)->Unit(benchmark::kMillisecond);

void Save(benchmark::State& state)
{
    QTemporaryDir folder;
    BenchDialogs dialogs;
    dialogs.savePath = QDir(folder.path()).filePath(QStringLiteral("saved.TD4"));
    rw::MainForm form(dialogs);
    form.show();
    form.openItemClick();
    for (auto _ : state)
        form.saveItemClick();
}
BENCHMARK(Save)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ridewright"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
