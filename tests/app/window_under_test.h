#pragma once

// What every test of the window starts from: a main window on scripted
// dialogs, in a folder and with settings of its own, made afresh for each
// test function.

#include <memory>

#include <QObject>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include "app/main_form.h"
#include "scripted_dialogs.h"
#include "support/test_support.h"

namespace rw::test {

class WindowUnderTest : public QObject {
protected:
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<MainForm> form;

    // Once for the test program, from its initTestCase.
    static void prepareTestProgram()
    {
        // Recent files and folders go to a settings file of the tests' own.
        QStandardPaths::setTestModeEnabled(true);
        // The offscreen platform cannot pass a fixed window size or a raise on
        // to a window manager and says so each time; that is the test platform
        // talking, not the program.
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (text == QLatin1String("This plugin does not support propagateSizeHints()")
                || text == QLatin1String("This plugin does not support raise()"))
                return;
            previous(type, context, text);
        });
    }

    // From each init: true once the window is shown.
    bool startWindow()
    {
        dir = std::make_unique<TempDir>();
        dialogs = std::make_unique<ScriptedDialogs>();
        QSettings().clear();
        form = std::make_unique<MainForm>(*dialogs);
        form->show();
        return QTest::qWaitForWindowExposed(form.get());
    }

    // From each cleanup.
    void stopWindow()
    {
        form.reset();
        dialogs.reset();
        dir.reset();
    }
};

} // namespace rw::test
