#include <QApplication>
#include <QCommandLineParser>
#include <QSocketNotifier>
#include <QTimer>

#ifndef _WIN32
#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>
#endif

#include "app/about_box.h"
#include "app/dialogs.h"
#include "app/local_paths.h"
#include "app/main_form.h"

namespace {

#ifndef _WIN32

// The end of the socket pair that the signal handler writes to.
int sessionEndWriter = -1;

void onSessionEnd(int signal)
{
    // A handler may do next to nothing: pass the news on to the event loop.
    // When the pair is full the news is already on its way, so a failed write
    // is fine.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(sessionEndWriter, &byte, 1);
    errno = savedErrno;
}

const int sessionEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// When the session ends (logout, the terminal closing, Ctrl+C, kill) the
// windows close as if the user closed them: the program gets the same chance
// to ask about unsaved changes, and it winds down through its destructors and
// exits with 0 instead of being cut off by the signal.
void closeWindowsOnSessionEnd(QObject* owner)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0)
        return; // the signals keep their default action
    sessionEndWriter = pair[0];
    const int reader = pair[1];

    auto* notifier = new QSocketNotifier(reader, QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [reader] {
        char bytes[16];
        while (::read(reader, bytes, sizeof bytes) > 0) {
        }
        // As a logout does: a modal box open at the time (About, a question)
        // is closed first, then the window, which may still refuse.
        QApplication::closeAllWindows();
    });

    struct sigaction action {};
    action.sa_handler = onSessionEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : sessionEndSignals)
        ::sigaction(signal, &action, nullptr);
}

// Once the event loop is over nothing reads the pair: a signal during the
// wind-down ends the program the ordinary way.
void restoreSessionEndSignals()
{
    for (const int signal : sessionEndSignals)
        std::signal(signal, SIG_DFL);
}

#else

// A window program on Windows gets none of these signals: the end of a
// session reaches Qt as window messages instead.
void closeWindowsOnSessionEnd(QObject*) {}
void restoreSessionEndSignals() {}

#endif

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The title of the program's own message boxes. (No display name: Qt
    // would append it to every window caption.)
    QApplication::setApplicationName(QStringLiteral("Ridewright"));
    // Where the recent files and the last folder are kept between runs.
    QApplication::setOrganizationName(QStringLiteral("Ridewright"));
    QApplication::setApplicationVersion(QStringLiteral(RIDEWRIGHT_VERSION));

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Edits RollerCoaster Tycoon track designs (.TD4) and their preview pictures (.TP4)."));
    options.addHelpOption();
    options.addVersionOption();
    options.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A track design to open at start"),
                                  QStringLiteral("[FILE]"));
    options.process(app);

    rw::QtDialogs dialogs;
    // The window owns the About box: as its child the box opens modal and
    // centred over it, and the window's destructor is the one that deletes it.
    rw::MainForm form(dialogs);
    form.makeAboutBoxWith([] { return new rw::AboutBox; });
    form.show();
    closeWindowsOnSessionEnd(&form);
    // Opened from the event loop: its notices wait for the player, and a
    // session ending meanwhile closes them and the window, which ends the
    // loop as any last window closing does.
    if (!options.positionalArguments().isEmpty()) {
        // The argument's own bytes: Qt's text of a name that is not UTF-8
        // no longer names the file.
        const std::string path = rw::commandLineArgument(argc, argv, options.positionalArguments().front());
        QTimer::singleShot(0, &form, [&form, path] { form.openAtStart(path); });
    }

    const int status = app.exec();
    restoreSessionEndSignals();
    return status;
}
