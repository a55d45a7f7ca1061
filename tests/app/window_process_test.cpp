// The built window program, run as its own process: when the session ends
// with a signal (logout, the terminal closing, Ctrl+C, kill) the window
// closes and the program winds down to status 0, without a crash on the way.

#include <QtTest>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <csignal>

namespace {

// Whether the process has a handler for the signal yet, from the caught
// signal mask in /proc/PID/status.
bool catchesSignal(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const quint64 mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && ((mask >> (signal - 1)) & 1) != 0;
        }
    }
    return false;
}

void checkNoCrashReport(const QString& stderrText)
{
    for (const char* word : {"double free", "corruption", "Abort", "Segmentation"})
        QVERIFY2(!stderrText.contains(QLatin1String(word), Qt::CaseInsensitive),
                 qPrintable(QStringLiteral("stderr: ") + stderrText));
}

} // namespace

class WindowProcessTest : public QObject {
    Q_OBJECT

private slots:
    void versionIsTheProjects()
    {
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(RIDEWRIGHT_PROGRAM), {QStringLiteral("--version")});
        QVERIFY(app.waitForFinished(15000));
        QCOMPARE(app.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(app.readAllStandardOutput()), QStringLiteral("Ridewright " RIDEWRIGHT_VERSION "\n"));
    }

    void sessionEndClosesTheWindow_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void sessionEndClosesTheWindow()
    {
        QFETCH(int, signal);

        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        app.setProcessEnvironment(env);
        app.setProgram(QStringLiteral(RIDEWRIGHT_PROGRAM));
        app.start();
        QVERIFY2(app.waitForStarted(10000), qPrintable(app.errorString()));

        // The program takes the signal over once its window is up, right
        // before the event loop; a signal sent earlier would end it the
        // default way. Past the deadline it is sent all the same, and how the
        // program ends tells the rest.
        QDeadlineTimer deadline(10000);
        bool caught = false;
        while (app.state() == QProcess::Running && !(caught = catchesSignal(app.processId(), signal))
               && !deadline.hasExpired())
            QTest::qWait(20);
        QVERIFY2(app.state() == QProcess::Running,
                 qPrintable(QStringLiteral("ended before it was signalled: ") + app.readAllStandardError()));

        QCOMPARE(::kill(pid_t(app.processId()), signal), 0);
        if (!app.waitForFinished(15000)) {
            app.kill();
            app.waitForFinished(5000);
            QFAIL("the program was still running 15 s after the signal");
        }

        const QString stderrText = QString::fromLocal8Bit(app.readAllStandardError());
        QVERIFY2(app.exitStatus() == QProcess::NormalExit,
                 qPrintable(QStringLiteral("ended by a signal (%1); stderr: %2")
                                .arg(caught ? QStringLiteral("it had a handler") : QStringLiteral("it had no handler"),
                                     stderrText)));
        QCOMPARE(app.exitCode(), 0);
        checkNoCrashReport(stderrText);
    }
};

QTEST_GUILESS_MAIN(WindowProcessTest)
#include "window_process_test.moc"
